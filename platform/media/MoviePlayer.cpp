#include "platform/media/MoviePlayer.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QObject>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>
#include <chrono>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Scheduler.h"

namespace media {

struct MoviePlayer::Impl {
    QMediaPlayer player;
    QVideoSink sink;
    std::unique_ptr<QAudioOutput> audio;
    QObject context;
    QVideoFrame pending;  // the newest picture, converted when asked for
    mutable QImage image;
    mutable bool converted = true;
    std::shared_ptr<core::Timer> loadTimer;
};

MoviePlayer::MoviePlayer() : d_(std::make_unique<Impl>()) {
    d_->player.setVideoSink(&d_->sink);
    QObject::connect(&d_->sink, &QVideoSink::videoFrameChanged, &d_->context,
                     [this](const QVideoFrame& frame) {
                         if (!frame.isValid()) return;
                         d_->pending = frame;
                         d_->converted = false;
                         ++frames_;
                         if (onFrame) onFrame();
                     });
    auto changed = [this] {
        if (onStateChanged) onStateChanged();
    };
    QObject::connect(&d_->player, &QMediaPlayer::playbackStateChanged, &d_->context, changed);
    QObject::connect(&d_->player, &QMediaPlayer::durationChanged, &d_->context, changed);
    QObject::connect(&d_->player, &QMediaPlayer::positionChanged, &d_->context, changed);
    QObject::connect(&d_->player, &QMediaPlayer::mediaStatusChanged, &d_->context,
                     [this](QMediaPlayer::MediaStatus status) {
                         if (status == QMediaPlayer::LoadedMedia || status == QMediaPlayer::BufferedMedia) {
                             if (d_->loadTimer) d_->loadTimer->invalidate();
                         }
                         if (onStateChanged) onStateChanged();
                         if (status == QMediaPlayer::EndOfMedia && onFinished) onFinished();
                     });
    QObject::connect(&d_->player, &QMediaPlayer::errorOccurred, &d_->context,
                     [this](QMediaPlayer::Error, const QString& text) {
                         if (d_->loadTimer) d_->loadTimer->invalidate();
                         core::debugLog("movie cannot be played: " + text.toStdString());
                         if (onError) onError(text.toStdString());
                     });
}

MoviePlayer::~MoviePlayer() {
    if (d_->loadTimer) d_->loadTimer->invalidate();
    QObject::disconnect(&d_->player, nullptr, &d_->context, nullptr);
    QObject::disconnect(&d_->sink, nullptr, &d_->context, nullptr);
    d_->player.stop();
}

void MoviePlayer::setContentURL(const std::string& url) {
    url_ = url;
    if (d_->loadTimer) d_->loadTimer->invalidate();
    if (url.empty()) {
        d_->player.stop();
        d_->player.setSource(QUrl());
        return;
    }
    QUrl source(QString::fromStdString(url));
    if (source.isRelative() || source.scheme().size() <= 1)
        source = QUrl::fromLocalFile(QString::fromStdString(url));
    // The machine's sound output, if it has one; without, the movie plays silently.
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (!device.isNull() && !d_->audio) {
        d_->audio = std::make_unique<QAudioOutput>(device);
        d_->player.setAudioOutput(d_->audio.get());
    }
    d_->player.setSource(source);
    d_->loadTimer = core::Timer::scheduled(std::chrono::seconds(kLoadTimeoutSeconds), false, [this] {
        if (!isLoaded() && onTimedOut) onTimedOut();
    });
    d_->player.play();
}

void MoviePlayer::play() {
    d_->player.play();
}

void MoviePlayer::pause() {
    d_->player.pause();
}

void MoviePlayer::stop() {
    if (d_->loadTimer) d_->loadTimer->invalidate();
    d_->player.stop();
}

MoviePlayer::State MoviePlayer::state() const {
    switch (d_->player.playbackState()) {
        case QMediaPlayer::PlayingState:
            return State::Playing;
        case QMediaPlayer::PausedState:
            return State::Paused;
        default:
            return State::Stopped;
    }
}

bool MoviePlayer::isLoaded() const {
    const auto s = d_->player.mediaStatus();
    return s == QMediaPlayer::LoadedMedia || s == QMediaPlayer::BufferingMedia ||
           s == QMediaPlayer::BufferedMedia || s == QMediaPlayer::EndOfMedia;
}

double MoviePlayer::duration() const {
    return double(d_->player.duration()) / 1000.0;
}

double MoviePlayer::currentTime() const {
    return double(d_->player.position()) / 1000.0;
}

const QImage& MoviePlayer::currentFrame() const {
    if (!d_->converted) {
        d_->image = d_->pending.toImage();
        d_->converted = true;
    }
    return d_->image;
}

std::string formatPlayTime(double seconds) {
    const bool negative = seconds < 0;
    long total = long(std::lround(std::fabs(seconds)));
    const long h = total / 3600, m = total / 60 % 60, s = total % 60;
    char text[32];
    if (h > 0) {
        std::snprintf(text, sizeof text, "%s%ld:%02ld:%02ld", negative ? "-" : "", h, m, s);
    } else {
        std::snprintf(text, sizeof text, "%s%ld:%02ld", negative ? "-" : "", m, s);
    }
    return text;
}

}  // namespace media
