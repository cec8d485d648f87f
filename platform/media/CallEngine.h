#pragma once

// The encrypted sound of calls, done by the call module (libparents-call.so, GStreamer's
// webrtcbin), which the first call opens: the app starts without GStreamer. SecureAudioSession
// is the way in; this interface is its and the module's alone.

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "platform/core/LoadableModule.h"
#include "platform/media/SecureAudioSession.h"

namespace media {

// One call's sound (SecureAudioSession's work, in the same terms; the other side's
// descriptions come already checked).
class SecureAudioLink {
  public:
    virtual ~SecureAudioLink() = default;
    virtual void offer(SecureAudioSession::Described done) = 0;
    virtual bool acceptAnswer(const AudioDescription& answer, std::string* error) = 0;
    virtual void answer(const AudioDescription& offer, SecureAudioSession::Described done) = 0;
    virtual void addRemoteCandidate(const IceCandidate& candidate) = 0;
    virtual void send(const int16_t* samples, std::size_t count) = 0;
    virtual void stop() = 0;
};

// The app's main-thread scheduler as the module reaches it (the module links none of it).
struct CallHost {
    // Runs a call on the main thread soon; any thread.
    std::function<void(std::function<void()>)> post;
    // Runs a call on the main thread after a delay; main thread.
    std::function<void(std::chrono::milliseconds, std::function<void()>)> after;
};

class CallEngine {
  public:
    static constexpr const char* kModuleName = "call";
    // Raised whenever this interface changes, so a module of another build is refused.
    static constexpr int kInterfaceVersion = 1;
    virtual ~CallEngine() = default;
    // nullptr (and why) when the machine lacks what it takes (GStreamer's WebRTC plug-ins).
    virtual std::unique_ptr<SecureAudioLink> secureAudio(const CallHost& host,
                                                         SecureAudioSession::Settings settings,
                                                         SecureAudioSession::Handlers handlers,
                                                         std::string* error) = 0;
};

}  // namespace media
