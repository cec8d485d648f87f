/*
 * Plays a movie through Qt's media player and turns its signals into the caller's events. Pictures
 * go to a video sink, which keeps only the newest frame and announces it; the picture is converted
 * to an image when someone asks for it. The handlers are connected once in the constructor and
 * look up the events at the moment of each signal, so setEvents() can come later or replace
 * earlier ones. Sound is attached when a source is set and an output device exists.
 */
#include <QAudioDevice>
#include <QAudioOutput>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QObject>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>

#include "platform/media/engine/EngineParts.h"

namespace media::engine {

namespace {

// Qt Multimedia plays (GStreamer or FFmpeg decode); the pictures come one by one for a view of
// ours to draw, the sound goes to the default output when the machine has one.
class QtMoviePlayback : public MoviePlayback {
  public:
    QtMoviePlayback() {
        player_.setVideoSink(&sink_);
        QObject::connect(&sink_, &QVideoSink::videoFrameChanged, &context_, [this](const QVideoFrame& frame) {
            if (!frame.isValid()) return;
            pending_ = frame;
            // Only marks the image as outdated. Frames that are replaced before anyone asks for
            // them cost no conversion.
            converted_ = false;
            if (events_.frame) events_.frame();
        });
        auto changed = [this] {
            if (events_.changed) events_.changed();
        };
        QObject::connect(&player_, &QMediaPlayer::playbackStateChanged, &context_, changed);
        QObject::connect(&player_, &QMediaPlayer::durationChanged, &context_, changed);
        QObject::connect(&player_, &QMediaPlayer::positionChanged, &context_, changed);
        QObject::connect(
            &player_, &QMediaPlayer::mediaStatusChanged, &context_, [this](QMediaPlayer::MediaStatus status) {
                // Both states can occur for one movie, so the loaded event can come more than once
                // and its handler must bear that.
                if (status == QMediaPlayer::LoadedMedia || status == QMediaPlayer::BufferedMedia) {
                    if (events_.loaded) events_.loaded();
                }
                if (events_.changed) events_.changed();
                // Comes after the changed event, so a listener has already been told of the new
                // state when the end is announced.
                if (status == QMediaPlayer::EndOfMedia && events_.ended) events_.ended();
            });
        QObject::connect(&player_, &QMediaPlayer::errorOccurred, &context_,
                         [this](QMediaPlayer::Error, const QString& text) {
                             if (events_.failed) events_.failed(text.toStdString());
                         });
    }

    ~QtMoviePlayback() override {
        // Stopping the player emits signals, so they are cut first and no event reaches the owner
        // during destruction.
        QObject::disconnect(&player_, nullptr, &context_, nullptr);
        QObject::disconnect(&sink_, nullptr, &context_, nullptr);
        player_.stop();
    }

    void setEvents(Events events) override { events_ = std::move(events); }

    void setSource(const std::string& url) override {
        // An empty address unloads the current movie.
        if (url.empty()) {
            player_.stop();
            player_.setSource(QUrl());
            return;
        }
        QUrl source(QString::fromStdString(url));
        // Plain paths are told from addresses by the scheme. "/home/a.mp4" has none and "C:/a.mp4"
        // seems to have the one-letter scheme "c", so both become local files; "https" is longer
        // and stays an address.
        if (source.isRelative() || source.scheme().size() <= 1)
            source = QUrl::fromLocalFile(QString::fromStdString(url));
        // The machine's sound output, if it has one; without, the movie plays silently.
        const QAudioDevice device = QMediaDevices::defaultAudioOutput();
        // Made once and kept for later sources, so a change of the default output afterwards is
        // not followed. The player does not own it, hence the member.
        if (!device.isNull() && !audio_) {
            audio_ = std::make_unique<QAudioOutput>(device);
            player_.setAudioOutput(audio_.get());
        }
        player_.setSource(source);
    }

    void play() override { player_.play(); }
    void pause() override { player_.pause(); }
    void stop() override { player_.stop(); }

    MoviePlayer::State state() const override {
        // The default branch covers the stopped state.
        switch (player_.playbackState()) {
            case QMediaPlayer::PlayingState:
                return MoviePlayer::State::Playing;
            case QMediaPlayer::PausedState:
                return MoviePlayer::State::Paused;
            default:
                return MoviePlayer::State::Stopped;
        }
    }

    bool isLoaded() const override {
        // A movie at its end still counts as loaded, and so does one that is buffering. A stalled
        // one does not.
        const auto s = player_.mediaStatus();
        return s == QMediaPlayer::LoadedMedia || s == QMediaPlayer::BufferingMedia ||
               s == QMediaPlayer::BufferedMedia || s == QMediaPlayer::EndOfMedia;
    }

    // The player counts in milliseconds: 90500 becomes 90.5 seconds.
    double duration() const override { return double(player_.duration()) / 1000.0; }
    double position() const override { return double(player_.position()) / 1000.0; }

    const QImage& currentFrame() const override {
        // Converts a frame at most once, however often a view repaints. The returned reference
        // stays tied to this object, and its picture changes when a later call converts a newer
        // frame.
        if (!converted_) {
            image_ = pending_.toImage();
            converted_ = true;
        }
        return image_;
    }

  private:
    QMediaPlayer player_;
    QVideoSink sink_;
    std::unique_ptr<QAudioOutput> audio_;
    QObject context_;
    QVideoFrame pending_;  // the newest picture, converted when asked for
    mutable QImage image_;
    // Starts true, so before the first frame currentFrame() returns the empty image without
    // converting an empty frame.
    mutable bool converted_ = true;
    Events events_;
};

}  // namespace

std::unique_ptr<MoviePlayback> makeMoviePlayback() {
    return std::make_unique<QtMoviePlayback>();
}

}  // namespace media::engine
