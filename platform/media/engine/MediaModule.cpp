// The entry of the media module: the engine platform/media asks for.
#include "platform/media/engine/EngineParts.h"

namespace media::engine {

namespace {

// Holds no state of its own: calls go straight to the free functions and factories of
// media::engine, so one instance can serve any number of callers. What the make functions return
// belongs to the caller.
class Engine : public MediaEngine {
  public:
    std::optional<MonoPcm> decodeAudioFile(const std::string& path, int sampleRate,
                                           std::string* error) override {
        // The engine:: prefix is needed. Inside the class the bare name finds this member first,
        // and the call would recurse without end.
        return engine::decodeAudioFile(path, sampleRate, error);
    }
    double soundFileDuration(const std::string& path) override { return engine::soundFileDuration(path); }
    MovieInfo readMovie(const std::string& path) override { return engine::readMovie(path); }
    QImage movieFrame(const std::string& path, double seconds, int maxLongSide) override {
        return engine::movieFrame(path, seconds, maxLongSide);
    }
    TranscodeResult transcodeToMp4(const std::string& input, const std::string& output,
                                   const TranscodeSettings& settings,
                                   const std::function<void(double)>& progress,
                                   const std::atomic<bool>& cancel) override {
        return engine::transcodeToMp4(input, output, settings, progress, cancel);
    }
    std::unique_ptr<VoiceEncoder> voiceEncoder() override { return makeVoiceEncoder(); }

    bool hasMicrophone() override { return engine::hasMicrophone(); }
    std::unique_ptr<AudioInput> microphone() override { return makeMicrophone(); }
    bool hasSoundOutput() override { return engine::hasSoundOutput(); }
    std::unique_ptr<AudioOutput> soundOutput() override { return makeSoundOutput(); }
    std::vector<std::string> soundOutputs() override { return engine::soundOutputs(); }
    std::unique_ptr<SoundSink> soundSink(const std::string& device, int sampleRate) override {
        return makeSoundSink(device, sampleRate);
    }
    bool hasCamera() override { return engine::hasCamera(); }
    std::unique_ptr<CameraDevice> camera() override { return makeCamera(); }
    std::unique_ptr<MoviePlayback> moviePlayback() override { return makeMoviePlayback(); }
};

}  // namespace

}  // namespace media::engine

// C linkage keeps the symbol name unmangled so it can be looked up by name, and default visibility
// exports it even when the rest is built hidden.
extern "C" __attribute__((visibility("default"))) void* parents_module_entry(int version) {
    // Built on the first call, whatever the version, and shared by later calls. The module keeps
    // ownership, so callers must not delete it.
    static media::engine::Engine engine;
    // A caller built against another interface version gets null instead of an object whose
    // virtual table might not match.
    return version == media::MediaEngine::kInterfaceVersion ? &engine : nullptr;
}
