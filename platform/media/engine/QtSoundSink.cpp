/*
 * Lists the sound outputs and plays 16-bit mono samples on one chosen by id. The device is looked
 * up and opened by the first play(), kept for the following ones and released by stop(), after
 * which another play() opens it anew.
 */
#include "platform/media/engine/EngineParts.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QIODevice>
#include <QMediaDevices>

namespace media::engine {

namespace {

// One output by id, opened when the first sound comes.
class QtSoundSink : public SoundSink {
  public:
    QtSoundSink(std::string device, int sampleRate) : device_(std::move(device)), sampleRate_(sampleRate) {}
    ~QtSoundSink() override { stop(); }
    void play(const int16_t* samples, std::size_t count) override;
    void stop() override;

  private:
    std::string device_;
    int sampleRate_ = 0;
    std::unique_ptr<QAudioSink> sink_;
    // Belongs to sink_, so it must be cleared whenever the sink goes.
    QIODevice* io_ = nullptr;
};

}  // namespace

std::vector<std::string> soundOutputs() {
    std::vector<std::string> ids;
    const QAudioDevice fallback = QMediaDevices::defaultAudioOutput();
    // The default output goes first and is skipped in the loop. With outputs A, B, C and B as
    // default, the list is B, A, C.
    if (!fallback.isNull()) ids.push_back(fallback.id().toStdString());
    for (const QAudioDevice& device : QMediaDevices::audioOutputs()) {
        if (device.id() != fallback.id()) ids.push_back(device.id().toStdString());
    }
    return ids;
}

std::unique_ptr<SoundSink> makeSoundSink(const std::string& device, int sampleRate) {
    return std::make_unique<QtSoundSink>(device, sampleRate);
}

void QtSoundSink::play(const int16_t* samples, std::size_t count) {
    if (!sink_) {
        // An id that matches no present output leaves the default chosen, so an unplugged device
        // does not silence the sound.
        QAudioDevice chosen = QMediaDevices::defaultAudioOutput();
        for (const QAudioDevice& device : QMediaDevices::audioOutputs()) {
            if (device.id().toStdString() == device_) chosen = device;
        }
        // With no output at all the samples are dropped, and the next call looks again.
        if (chosen.isNull()) return;
        QAudioFormat format;
        format.setSampleRate(sampleRate_);
        format.setChannelCount(1);
        // The byte count in the write below relies on this format: two bytes a sample, so 160
        // samples are 320 bytes.
        format.setSampleFormat(QAudioFormat::Int16);
        sink_ = std::make_unique<QAudioSink>(chosen, format);
        io_ = sink_->start();
    }
    // Sound that finds the output's buffer full is dropped: late speech is worse than a gap.
    if (io_) io_->write(reinterpret_cast<const char*>(samples), qint64(count * 2));
}

void QtSoundSink::stop() {
    if (sink_) sink_->stop();
    sink_.reset();
    io_ = nullptr;
}

}  // namespace media::engine
