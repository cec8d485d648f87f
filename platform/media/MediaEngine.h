#pragma once

// The work of platform/media that needs FFmpeg or Qt Multimedia, done by the media module
// (libparents-media.so), which is opened the first time a sound, a movie or a device is
// needed: the app starts without those libraries. The classes of platform/media are the way
// in; this interface is theirs and the module's alone.

#include <QImage>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/LoadableModule.h"
#include "platform/media/AudioDecoding.h"
#include "platform/media/AudioInput.h"
#include "platform/media/AudioOutput.h"
#include "platform/media/MovieFile.h"
#include "platform/media/MoviePlayer.h"
#include "platform/media/MovieTranscoder.h"

namespace media {

// Writes a voice file (VoiceFileWriter's work, in the same terms).
class VoiceEncoder {
  public:
    virtual ~VoiceEncoder() = default;
    virtual bool open(const std::string& path, int sampleRate, int bitRate, std::string* error) = 0;
    virtual bool write(const int16_t* samples, std::size_t count) = 0;
    virtual bool finish() = 0;
    virtual void abandon() = 0;
    virtual bool isOpen() const = 0;
    virtual double seconds() const = 0;
    virtual const std::string& error() const = 0;
};

// Live sound to an output as it comes (SoundStream's work).
class SoundSink {
  public:
    virtual ~SoundSink() = default;
    virtual void play(const int16_t* samples, std::size_t count) = 0;
    virtual void stop() = 0;
};

// A movie playing (MoviePlayer's work without its time-out). Events come on the main thread.
class MoviePlayback {
  public:
    struct Events {
        std::function<void()> frame;    // a new picture
        std::function<void()> changed;  // state, length or position moved
        std::function<void()> loaded;   // far enough to play
        std::function<void()> ended;    // played to the end
        std::function<void(const std::string&)> failed;
    };
    virtual ~MoviePlayback() = default;
    virtual void setEvents(Events events) = 0;
    // An empty address stops and clears.
    virtual void setSource(const std::string& url) = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void stop() = 0;
    virtual MoviePlayer::State state() const = 0;
    virtual bool isLoaded() const = 0;
    virtual double duration() const = 0;
    virtual double position() const = 0;
    virtual const QImage& currentFrame() const = 0;
};

// The default camera (CameraSession's work, pictures as they come from Qt).
class CameraDevice {
  public:
    using PhotoDone = std::function<void(const QImage& photo, const std::string& error)>;
    using RecordingDone = std::function<void(const std::string& path, const std::string& error)>;
    virtual ~CameraDevice() = default;
    virtual void setFrameHandler(std::function<void()> handler) = 0;
    virtual bool start(std::string* error) = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
    virtual QImage currentFrame() const = 0;
    virtual void capturePhoto(PhotoDone done) = 0;
    virtual bool startRecording(const std::string& path, double maximumSeconds, RecordingDone done,
                                std::string* error) = 0;
    virtual void stopRecording() = 0;
    virtual bool isRecording() const = 0;
    virtual double recordedSeconds() const = 0;
};

class MediaEngine {
  public:
    static constexpr const char* kModuleName = "media";
    // Raised whenever this interface changes, so a module of another build is refused.
    static constexpr int kInterfaceVersion = 1;
    virtual ~MediaEngine() = default;

    // Files, with FFmpeg. These may run on any thread.
    virtual std::optional<MonoPcm> decodeAudioFile(const std::string& path, int sampleRate,
                                                   std::string* error) = 0;
    // Seconds; negative when the file cannot be read.
    virtual double soundFileDuration(const std::string& path) = 0;
    virtual MovieInfo readMovie(const std::string& path) = 0;
    virtual QImage movieFrame(const std::string& path, double seconds, int maxLongSide) = 0;
    virtual TranscodeResult transcodeToMp4(const std::string& input, const std::string& output,
                                           const TranscodeSettings& settings,
                                           const std::function<void(double)>& progress,
                                           const std::atomic<bool>& cancel) = 0;
    virtual std::unique_ptr<VoiceEncoder> voiceEncoder() = 0;

    // Devices, with Qt Multimedia. Main thread.
    virtual bool hasMicrophone() = 0;
    virtual std::unique_ptr<AudioInput> microphone() = 0;
    virtual bool hasSoundOutput() = 0;
    virtual std::unique_ptr<AudioOutput> soundOutput() = 0;
    // Output ids, the default one first.
    virtual std::vector<std::string> soundOutputs() = 0;
    virtual std::unique_ptr<SoundSink> soundSink(const std::string& device, int sampleRate) = 0;
    virtual bool hasCamera() = 0;
    virtual std::unique_ptr<CameraDevice> camera() = 0;
    virtual std::unique_ptr<MoviePlayback> moviePlayback() = 0;
};

// The media module, opened on the first call; null when it is missing (why: mediaEngineError).
inline MediaEngine* mediaEngine() {
    return core::ModuleOf<MediaEngine>::shared().get();
}
// Why there is no module, in words for the log and the screen; empty when it is there.
inline std::string mediaEngineError() {
    return core::ModuleOf<MediaEngine>::shared().error();
}

}  // namespace media
