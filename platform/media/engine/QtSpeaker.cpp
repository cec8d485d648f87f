/*
 * Plays a block of 16-bit mono samples on the desktop's default output through a QAudioSink. The
 * caller asks sampleRateFor for a rate, then start copies the samples into a buffer that the sink
 * reads by itself. When the sink runs dry or fails, a queued call stops the playback and then runs
 * the completion. One Impl serves playback after playback, and start ends a running one first.
 */
#include "platform/media/engine/EngineParts.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QMediaDevices>
#include <QObject>

namespace media::engine {

namespace {

QAudioFormat monoFormat(int rate) {
    QAudioFormat format;
    format.setSampleRate(rate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    return format;
}

// buffer points at bytes, so bytes is declared before it and outlives it. context is the receiver
// for the sink's signal and the queued calls.
struct Impl {
    std::unique_ptr<QAudioSink> sink;
    QByteArray bytes;
    QBuffer buffer;
    QObject context;
    std::function<void()> finished;
};

// The desktop's default sound output.
class QtSpeaker : public AudioOutput {
  public:
    ~QtSpeaker() override { stop(); }
    int sampleRateFor(int wanted) const override;
    bool start(std::vector<int16_t> samples, int sampleRate, std::function<void()> finished,
               std::string* error) override;
    void stop() override;

  private:
    std::unique_ptr<Impl> d_ = std::make_unique<Impl>();
};

int QtSpeaker::sampleRateFor(int wanted) const {
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    // Without a device the wanted rate stands, and start then reports the missing output. A device
    // that refuses 24000 and prefers 48000 gives 48000.
    if (device.isNull() || device.isFormatSupported(monoFormat(wanted))) return wanted;
    return device.preferredFormat().sampleRate();
}

bool QtSpeaker::start(std::vector<int16_t> samples, int sampleRate, std::function<void()> finished,
                      std::string* error) {
    stop();
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull()) {
        if (error) *error = "no sound output";
        return false;
    }
    // A deep copy, so samples may go when start returns. Each sample takes two bytes: 24000
    // samples make 48000 bytes.
    d_->bytes = QByteArray(reinterpret_cast<const char*>(samples.data()), qsizetype(samples.size() * 2));
    d_->buffer.setBuffer(&d_->bytes);
    d_->buffer.open(QIODevice::ReadOnly);
    d_->finished = std::move(finished);
    d_->sink = std::make_unique<QAudioSink>(device, monoFormat(sampleRate));
    QObject::connect(d_->sink.get(), &QAudioSink::stateChanged, &d_->context, [this](QAudio::State state) {
        // Idle: the buffer has run dry, so everything has been played.
        if (state != QAudio::IdleState && state != QAudio::StoppedState) return;
        if (state == QAudio::StoppedState && d_->sink && d_->sink->error() == QAudio::NoError) return;
        // Not from inside the sink's own signal: it goes away in stop(). A queued call on the
        // context is dropped if this output goes first.
        QMetaObject::invokeMethod(
            &d_->context,
            [this] {
                // stop() clears finished, so it is moved out first. It runs last, when this output
                // is idle and can be started again.
                auto done = std::move(d_->finished);
                stop();
                if (done) done();
            },
            Qt::QueuedConnection);
    });
    d_->sink->start(&d_->buffer);
    if (d_->sink->error() != QAudio::NoError) {
        if (error) *error = "the sound output cannot be opened";
        d_->finished = {};
        stop();
        return false;
    }
    return true;
}

void QtSpeaker::stop() {
    if (!d_->sink) return;
    // Disconnected first, so the sink's change to the stopped state no longer reaches the handler.
    // Stopping drops the completion without calling it, and the sink goes before the buffer it
    // reads is closed.
    QObject::disconnect(d_->sink.get(), nullptr, &d_->context, nullptr);
    d_->finished = {};
    d_->sink->stop();
    d_->sink.reset();
    d_->buffer.close();
}

}  // namespace

bool hasSoundOutput() {
    return !QMediaDevices::defaultAudioOutput().isNull();
}

std::unique_ptr<AudioOutput> makeSoundOutput() {
    return std::make_unique<QtSpeaker>();
}

}  // namespace media::engine
