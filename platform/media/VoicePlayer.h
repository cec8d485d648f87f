#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/media/AudioOutput.h"

namespace media {

// Where a voice is heard. A desktop has one output whichever is chosen; the choice is kept
// for the chat's earpiece/loudspeaker switching.
enum class AudioRoute { Earpiece = 0, Speaker = 1 };

// Plays voice messages (any sound file FFmpeg reads; the app's are AAC .m4a) one at a time
// through the default sound output. The completion runs on the main thread when the voice has
// played to its end (empty error) or could not go on (the error); a voice stopped by stop() or
// replaced by another play() reports nothing, so a caller's "playing" mark is moved only by
// the caller. Main thread only.
class VoicePlayer {
  public:
    using Completion = std::function<void(const std::string& error)>;
    using OutputFactory = std::function<std::unique_ptr<AudioOutput>()>;

    static VoicePlayer& shared();
    VoicePlayer();
    ~VoicePlayer();

    // Stops what plays and starts this file. False (and why) when the file cannot be played;
    // the completion is not called then.
    bool play(const std::string& path, Completion completion, std::string* error = nullptr);
    void stop();
    bool isPlaying() const { return static_cast<bool>(output_); }
    const std::string& currentPath() const { return path_; }
    // Seconds of the voice playing now.
    double duration() const { return duration_; }

    // Sound goes to the loudspeaker unless a factory is set (an empty one restores it); without
    // a sound output it plays silently in real time.
    void setOutputFactory(OutputFactory factory) { outputFactory_ = std::move(factory); }

    AudioRoute route() const { return route_; }
    void setRoute(AudioRoute route) { route_ = route; }

    // Seconds a sound file lasts; negative when it cannot be read.
    static double fileDuration(const std::string& path);

  private:
    std::unique_ptr<AudioOutput> makeOutput() const;

    OutputFactory outputFactory_;
    std::unique_ptr<AudioOutput> output_;
    std::string path_;
    double duration_ = 0;
    AudioRoute route_ = AudioRoute::Speaker;
    unsigned generation_ = 0;
};

// A desktop has no proximity sensor. Monitoring can be switched on and off as the chat does
// around a voice, but the state is always "far" (the device is never held to the ear), so the
// sound stays on the loudspeaker.
class ProximitySensor {
  public:
    static ProximitySensor& shared();
    static constexpr bool isAvailable() { return false; }
    void setMonitoringEnabled(bool enabled) { monitoring_ = enabled; }
    bool isMonitoringEnabled() const { return monitoring_; }
    // Always false here: "far".
    bool isNear() const { return false; }

  private:
    bool monitoring_ = false;
};

}  // namespace media
