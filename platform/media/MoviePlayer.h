#pragma once

#include <QImage>
#include <functional>
#include <memory>
#include <string>

namespace core {
class Timer;
}

namespace media {

class MoviePlayback;

// Plays a movie (a file path, a file:// URL or an http(s) address) with Qt Multimedia, in the
// media module opened by the first address: GStreamer decodes, the pictures come here one by
// one for a view of ours to draw, the sound goes to the default output when the machine has
// one. Without the media module, setting an address reports onError. Callbacks run on the
// main thread.
class MoviePlayer {
  public:
    enum class State { Stopped, Playing, Paused };

    // How long a movie may take to start before onTimedOut.
    static constexpr int kLoadTimeoutSeconds = 30;

    MoviePlayer();
    ~MoviePlayer();
    MoviePlayer(const MoviePlayer&) = delete;
    MoviePlayer& operator=(const MoviePlayer&) = delete;

    // Sets the movie and starts playing it; an empty address stops and clears.
    void setContentURL(const std::string& url);
    const std::string& contentURL() const { return url_; }
    void play();
    void pause();
    void stop();
    State state() const;
    bool isLoaded() const;

    // Seconds; 0 while unknown.
    double duration() const;
    double currentTime() const;

    // The picture shown now (null before the first one).
    const QImage& currentFrame() const;
    long framesShown() const { return frames_; }

    std::function<void()> onFrame;         // a new picture
    std::function<void()> onStateChanged;  // playing, paused, stopped, loaded, time moved
    std::function<void()> onFinished;      // played to the end
    std::function<void()> onTimedOut;      // did not start in time
    std::function<void(const std::string&)> onError;

  private:
    bool makePlayback();

    std::unique_ptr<MoviePlayback> playback_;
    std::shared_ptr<core::Timer> loadTimer_;
    std::shared_ptr<char> alive_ = std::make_shared<char>();
    std::string url_;
    long frames_ = 0;
};

// "0:05", "1:02:03"; negative times count down with a leading minus.
std::string formatPlayTime(double seconds);

}  // namespace media
