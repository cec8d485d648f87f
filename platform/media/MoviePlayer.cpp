/*
 * Plays one movie at a time through a playback object from the media module, made for the first
 * non-empty address and reused afterwards. Its events are passed on to the public callbacks, and a
 * one-shot timer reports a movie that has not loaded in time. Until a playback exists, the
 * controls do nothing and the queries give stopped, zero or an empty picture.
 */
#include "platform/media/MoviePlayer.h"

#include <chrono>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Scheduler.h"
#include "platform/media/MediaEngine.h"

namespace media {

MoviePlayer::MoviePlayer() = default;

MoviePlayer::~MoviePlayer() {
    // The timer's callback holds a bare this, so it must not fire after the player has gone.
    if (loadTimer_) loadTimer_->invalidate();
}

bool MoviePlayer::makePlayback() {
    if (playback_) return true;
    MediaEngine* engine = mediaEngine();
    if (!engine) return false;
    playback_ = engine->moviePlayback();
    MoviePlayback::Events events;
    events.frame = [this] {
        ++frames_;
        if (onFrame) onFrame();
    };
    events.changed = [this] {
        if (onStateChanged) onStateChanged();
    };
    events.loaded = [this] {
        if (loadTimer_) loadTimer_->invalidate();
    };
    events.ended = [this] {
        if (onFinished) onFinished();
    };
    events.failed = [this](const std::string& text) {
        if (loadTimer_) loadTimer_->invalidate();
        core::debugLog("movie cannot be played: " + text);
        if (onError) onError(text);
    };
    playback_->setEvents(std::move(events));
    return true;
}

void MoviePlayer::setContentURL(const std::string& url) {
    url_ = url;
    // The previous movie's timer must not report a time-out against the new address.
    if (loadTimer_) loadTimer_->invalidate();
    if (url.empty()) {
        if (playback_) playback_->setSource({});
        return;
    }
    if (!makePlayback()) {
        // Told after this call, as a player's own errors are.
        core::Scheduler::post([this, alive = std::weak_ptr<char>(alive_), why = mediaEngineError()] {
            if (alive.expired()) return;
            core::debugLog("movie cannot be played: " + why);
            if (onError) onError(why);
        });
        return;
    }
    playback_->setSource(url);
    loadTimer_ = core::Timer::scheduled(std::chrono::seconds(kLoadTimeoutSeconds), false, [this] {
        if (!isLoaded() && onTimedOut) onTimedOut();
    });
    playback_->play();
}

void MoviePlayer::play() {
    if (playback_) playback_->play();
}

void MoviePlayer::pause() {
    if (playback_) playback_->pause();
}

void MoviePlayer::stop() {
    if (loadTimer_) loadTimer_->invalidate();
    if (playback_) playback_->stop();
}

MoviePlayer::State MoviePlayer::state() const {
    return playback_ ? playback_->state() : State::Stopped;
}

bool MoviePlayer::isLoaded() const {
    return playback_ && playback_->isLoaded();
}

double MoviePlayer::duration() const {
    return playback_ ? playback_->duration() : 0;
}

double MoviePlayer::currentTime() const {
    return playback_ ? playback_->position() : 0;
}

const QImage& MoviePlayer::currentFrame() const {
    // The function returns a reference, so the empty picture has to outlive the call.
    static const QImage none;
    return playback_ ? playback_->currentFrame() : none;
}

std::string formatPlayTime(double seconds) {
    const bool negative = seconds < 0;
    // Rounding comes before the split so that seconds carry over: 3599.6 becomes 3600, which gives
    // h 1, m 60 % 60 = 0, s 0 and "1:00:00".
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
