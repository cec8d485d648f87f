// The entry of the call module: the engine SecureAudioSession asks for.
#include "platform/media/call/WebrtcAudio.h"

namespace media::call {

namespace {

// Keeps no state: each secureAudio() call moves its settings and handlers into a new WebrtcAudio.
class Engine : public CallEngine {
  public:
    std::unique_ptr<SecureAudioLink> secureAudio(const CallHost& host, SecureAudioSession::Settings settings,
                                                 SecureAudioSession::Handlers handlers,
                                                 std::string* error) override {
        return WebrtcAudio::create(host, std::move(settings), std::move(handlers), error);
    }
};

}  // namespace

}  // namespace media::call

// The engine is a static that the caller must not delete; a version other than kInterfaceVersion
// gets null instead.
extern "C" __attribute__((visibility("default"))) void* parents_module_entry(int version) {
    static media::call::Engine engine;
    return version == media::CallEngine::kInterfaceVersion ? &engine : nullptr;
}
