#include "platform/media/SoundStream.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QIODevice>
#include <QMediaDevices>

namespace media {

struct SoundStream::Impl {
    std::string device;
    int sampleRate = 0;
    std::unique_ptr<QAudioSink> sink;
    QIODevice* io = nullptr;
};

std::vector<std::string> SoundStream::outputs() {
    std::vector<std::string> ids;
    const QAudioDevice fallback = QMediaDevices::defaultAudioOutput();
    if (!fallback.isNull()) ids.push_back(fallback.id().toStdString());
    for (const QAudioDevice& device : QMediaDevices::audioOutputs()) {
        if (device.id() != fallback.id()) ids.push_back(device.id().toStdString());
    }
    return ids;
}

SoundStream::SoundStream(std::string device, int sampleRate) : d_(std::make_unique<Impl>()) {
    d_->device = std::move(device);
    d_->sampleRate = sampleRate;
}

SoundStream::~SoundStream() {
    stop();
}

void SoundStream::play(const int16_t* samples, std::size_t count) {
    if (!d_->sink) {
        QAudioDevice chosen = QMediaDevices::defaultAudioOutput();
        for (const QAudioDevice& device : QMediaDevices::audioOutputs()) {
            if (device.id().toStdString() == d_->device) chosen = device;
        }
        if (chosen.isNull()) return;
        QAudioFormat format;
        format.setSampleRate(d_->sampleRate);
        format.setChannelCount(1);
        format.setSampleFormat(QAudioFormat::Int16);
        d_->sink = std::make_unique<QAudioSink>(chosen, format);
        d_->io = d_->sink->start();
    }
    // Sound that finds the output's buffer full is dropped: late speech is worse than a gap.
    if (d_->io) d_->io->write(reinterpret_cast<const char*>(samples), qint64(count * 2));
}

void SoundStream::stop() {
    if (d_->sink) d_->sink->stop();
    d_->sink.reset();
    d_->io = nullptr;
}

}  // namespace media
