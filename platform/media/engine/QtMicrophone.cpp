/*
 * Reads the default microphone and hands its sound to a callback as 16-bit mono samples at the
 * rate asked for. start() picks a format the device supports, prepares a resampler if that differs
 * from the wanted one, and only then opens the device. From there each readyRead signal pulls the
 * waiting bytes through one read step, which converts them or passes them on as they are. stop()
 * runs that step a last time before closing.
 */
#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSource>
#include <QIODevice>
#include <QMediaDevices>
#include <QObject>

#include "platform/media/engine/EngineParts.h"
#include "platform/media/engine/Ffmpeg.h"

namespace media::engine {

namespace {

// Gives the interleaved FFmpeg formats, matching the single buffer read() passes in.
// AV_SAMPLE_FMT_NONE makes start() refuse the device.
AVSampleFormat avFormat(QAudioFormat::SampleFormat f) {
    switch (f) {
        case QAudioFormat::UInt8:
            return AV_SAMPLE_FMT_U8;
        case QAudioFormat::Int16:
            return AV_SAMPLE_FMT_S16;
        case QAudioFormat::Int32:
            return AV_SAMPLE_FMT_S32;
        case QAudioFormat::Float:
            return AV_SAMPLE_FMT_FLT;
        default:
            return AV_SAMPLE_FMT_NONE;
    }
}

struct Impl {
    std::unique_ptr<QAudioSource> source;
    QIODevice* device = nullptr;
    QObject context;
    ff::Resampler resampler;  // when the microphone does not give 16-bit mono at our rate
    QAudioFormat format;
    int rate = 0;
    std::vector<int16_t> converted;
    AudioInput::Samples onSamples;

    void read() {
        if (!device) return;
        const QByteArray bytes = device->readAll();
        const int frameBytes = format.bytesPerFrame();
        if (bytes.isEmpty() || frameBytes <= 0) return;
        // One frame holds a sample for each channel: in 16-bit stereo it is 4 bytes, so 1920 bytes
        // are 480 frames.
        const int frames = int(bytes.size() / frameBytes);
        if (!resampler) {
            // No resampler means the bytes already have the wanted format. The pointer is valid
            // only during the callback, so samples to be kept must be copied.
            onSamples(reinterpret_cast<const int16_t*>(bytes.constData()), std::size_t(frames));
            return;
        }
        // Room for the new frames plus those the resampler still holds, rounded up so nothing is
        // cut. From 44100 to 16000 Hz, 441 new and 16 held frames give 457 * 16000 / 44100 =
        // 165.8, so 166.
        const int room = int(av_rescale_rnd(swr_get_delay(resampler.get(), format.sampleRate()) + frames,
                                            rate, format.sampleRate(), AV_ROUND_UP));
        converted.resize(std::size_t(room));
        uint8_t* out[1] = {reinterpret_cast<uint8_t*>(converted.data())};
        const uint8_t* in[1] = {reinterpret_cast<const uint8_t*>(bytes.constData())};
        const int n = swr_convert(resampler.get(), out, room, in, frames);
        // Zero means the resampler kept the input for later and a negative value is an error;
        // neither reaches the callback.
        if (n > 0) onSamples(converted.data(), std::size_t(n));
    }
};

// The default microphone of the desktop.
class QtMicrophone : public AudioInput {
  public:
    ~QtMicrophone() override { stop(); }
    bool start(int sampleRate, Samples onSamples, std::string* error) override;
    void stop() override;

  private:
    std::unique_ptr<Impl> d_ = std::make_unique<Impl>();
};

bool QtMicrophone::start(int sampleRate, Samples onSamples, std::string* error) {
    const QAudioDevice device = QMediaDevices::defaultAudioInput();
    if (device.isNull()) {
        if (error) *error = "no microphone";
        return false;
    }
    QAudioFormat wanted;
    wanted.setSampleRate(sampleRate);
    wanted.setChannelCount(1);
    wanted.setSampleFormat(QAudioFormat::Int16);
    d_->format = device.isFormatSupported(wanted) ? wanted : device.preferredFormat();
    d_->rate = sampleRate;
    d_->onSamples = std::move(onSamples);
    // read() decides by this pointer whether to convert, so one left from an earlier start must
    // go.
    d_->resampler.reset();
    if (d_->format != wanted) {
        AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
        AVChannelLayout in;
        av_channel_layout_default(&in, d_->format.channelCount());
        SwrContext* swr = nullptr;
        // The checks run in order and stop at the first failure. With an unknown format swr is
        // still null, which swr_free accepts.
        if (avFormat(d_->format.sampleFormat()) == AV_SAMPLE_FMT_NONE ||
            swr_alloc_set_opts2(&swr, &mono, AV_SAMPLE_FMT_S16, sampleRate, &in,
                                avFormat(d_->format.sampleFormat()), d_->format.sampleRate(), 0,
                                nullptr) < 0 ||
            swr_init(swr) < 0) {
            swr_free(&swr);
            if (error) *error = "the microphone's sound format cannot be read";
            return false;
        }
        // The context now belongs to the holder, which frees it.
        d_->resampler.reset(swr);
    }
    d_->source = std::make_unique<QAudioSource>(device, d_->format);
    d_->device = d_->source->start();
    if (!d_->device || d_->source->error() != QAudio::NoError) {
        // Both are cleared so that a later stop() or read() does nothing.
        d_->source.reset();
        d_->device = nullptr;
        if (error) *error = "the microphone cannot be opened";
        return false;
    }
    QObject::connect(d_->device, &QIODevice::readyRead, &d_->context, [this] { d_->read(); });
    return true;
}

void QtMicrophone::stop() {
    if (!d_->source) return;
    // Delivers what is still waiting, so the callback can run inside stop() and, through it,
    // inside the destructor. It must come before the source is released, because the device
    // belongs to the source.
    d_->read();
    QObject::disconnect(d_->device, nullptr, &d_->context, nullptr);
    d_->source->stop();
    d_->source.reset();
    d_->device = nullptr;
}

}  // namespace

bool hasMicrophone() {
    return !QMediaDevices::defaultAudioInput().isNull();
}

std::unique_ptr<AudioInput> makeMicrophone() {
    return std::make_unique<QtMicrophone>();
}

}  // namespace media::engine
