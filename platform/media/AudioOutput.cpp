#include "platform/media/AudioOutput.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QMediaDevices>
#include <QObject>
#include <chrono>

#include "platform/core/Scheduler.h"

namespace media {

namespace {

QAudioFormat monoFormat(int rate) {
    QAudioFormat format;
    format.setSampleRate(rate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    return format;
}

}  // namespace

struct SpeakerOutput::Impl {
    std::unique_ptr<QAudioSink> sink;
    QByteArray bytes;
    QBuffer buffer;
    QObject context;
    std::function<void()> finished;
};

SpeakerOutput::SpeakerOutput() : d_(std::make_unique<Impl>()) {}

SpeakerOutput::~SpeakerOutput() {
    stop();
}

bool SpeakerOutput::available() {
    return !QMediaDevices::defaultAudioOutput().isNull();
}

int SpeakerOutput::sampleRateFor(int wanted) const {
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull() || device.isFormatSupported(monoFormat(wanted))) return wanted;
    return device.preferredFormat().sampleRate();
}

bool SpeakerOutput::start(std::vector<int16_t> samples, int sampleRate, std::function<void()> finished,
                          std::string* error) {
    stop();
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull()) {
        if (error) *error = "no sound output";
        return false;
    }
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

void SpeakerOutput::stop() {
    if (!d_->sink) return;
    QObject::disconnect(d_->sink.get(), nullptr, &d_->context, nullptr);
    d_->finished = {};
    d_->sink->stop();
    d_->sink.reset();
    d_->buffer.close();
}

SilentOutput::~SilentOutput() {
    stop();
}

bool SilentOutput::start(std::vector<int16_t> samples, int sampleRate, std::function<void()> finished,
                         std::string*) {
    stop();
    const auto ms = sampleRate > 0 ? (long long)(samples.size()) * 1000 / sampleRate : 0;
    timer_ = core::Timer::scheduled(core::Scheduler::Millis(ms), false, std::move(finished));
    return true;
}

void SilentOutput::stop() {
    if (timer_) timer_->invalidate();
    timer_.reset();
}

}  // namespace media
