#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/chat/CallAudio.h"
#include "platform/chat/CallObserver.h"
#include "platform/chat/CallSession.h"
#include "platform/chat/ChatError.h"
#include "platform/chat/ObserverList.h"

namespace core {
class Timer;
}

namespace chat {

// One-to-one voice calls of the logged-in chat account, beside the chat service. The base
// keeps the calls and their states, the ring time-out, the microphone and where the other
// side's voice goes; an implementation carries the signalling and the sound between the two
// sides. Callbacks run on the main thread after the call that caused them has returned.
//
// Errors: 1002 not logged in, 1006 nobody to call, 1021 no such call (or over), and the
// call's own below.
class CallService {
  public:
    enum ErrorCode : int {
        AlreadyInCall = 1040,         // the account is already in a call
        CallUnreachable = 1041,       // the called account cannot be reached
        CallMediaFailed = 1042,       // the call's sound could not be set up, or was lost
        CallMicrophoneFailed = 1043,  // the microphone could not be opened for the call
    };
    static constexpr int kDefaultRingSeconds = 60;
    // How long an answered call may take to get its sound going before it fails.
    static constexpr int kConnectSeconds = 45;

    // The installed service, or nullptr.
    static CallService* current();
    // Installs a service (the app at start-up, tests); nullptr removes it.
    static void install(std::unique_ptr<CallService> service);

    CallService();
    virtual ~CallService();
    CallService(const CallService&) = delete;
    CallService& operator=(const CallService&) = delete;

    // Calls a chat account; the call rings until the other side answers, turns it down or the
    // ring time-out ends it (reason 2, no answer).
    std::optional<CallSession> makeVoiceCall(const std::string& chatter, ChatError* error);
    // Answers an incoming call that rings.
    std::optional<ChatError> acceptCall(const std::string& sessionId);
    // Ends a call in any state with the reason the other side is told (3 hang-up, 4 reject);
    // observers then hear of it as disconnected with that reason.
    std::optional<ChatError> endCall(const std::string& sessionId, CallReason reason);
    // The call as it stands; nothing for one that is over.
    std::optional<CallSession> callSession(const std::string& sessionId) const;

    // --- Sound ---
    // Muted, the call sends silence instead of the microphone.
    std::optional<ChatError> setMuted(const std::string& sessionId, bool muted);
    bool isMuted(const std::string& sessionId) const;
    // The other side's voice on the loudspeaker instead of the ordinary output.
    std::optional<ChatError> setSpeakerOut(const std::string& sessionId, bool on);
    bool isSpeakerOut(const std::string& sessionId) const;
    bool hasSpeaker() const { return audio_.speaker != nullptr; }
    // Something to speak into: without it a call would send only silence.
    bool hasMicrophone() const { return static_cast<bool>(audio_.microphone); }
    void setAudio(CallAudio audio) { audio_ = std::move(audio); }
    // Where the devices come from when a call starts (the sound system is asked then, not
    // before); replaces what setAudio gave at each call.
    void setAudioSource(std::function<CallAudio()> source) { audioSource_ = std::move(source); }
    const CallAudio& audio() const { return audio_; }

    // How long an outgoing call rings before it ends unanswered.
    void setRingSeconds(double seconds) { ringSeconds_ = seconds; }

    // The logged-in account, "" when none.
    virtual std::string account() const = 0;

    // --- Observers (held weakly) ---
    void addObserver(const std::weak_ptr<CallObserver>& observer) { observers_.add(observer); }
    void removeObserver(const CallObserver* observer) { observers_.remove(observer); }
    // Expires when the service goes: for holders that may outlive it.
    std::weak_ptr<void> lifetime() const { return alive_; }

  protected:
    // --- What an implementation does ---
    // Tells the other side: a new call, its answer, its end.
    virtual void sendInitiate(const CallSession& session) = 0;
    virtual void sendAccept(const CallSession& session) = 0;
    virtual void sendTerminate(const CallSession& session, CallReason reason) = 0;
    // Sets up the sound of an answered call; calls mediaReady or failed when done.
    virtual void startMedia(const CallSession& session) = 0;
    virtual void stopMedia(const CallSession& session) = 0;
    // A piece of this side's sound (silence while muted) for the other side.
    virtual void transmit(const CallSession& session, const int16_t* samples, std::size_t count) = 0;

    // --- What the other side (or the sound) did ---
    // A new call arrives; a busy account turns it down as busy.
    void incoming(const std::string& sessionId, const std::string& chatter);
    // The other side answered an outgoing call.
    void remoteAccepted(const std::string& sessionId);
    void remoteEnded(const std::string& sessionId, CallReason reason);
    void mediaReady(const std::string& sessionId);
    // The call failed on this side: it ends with the error, the other side told.
    void failed(const std::string& sessionId, const ChatError& error);
    // A piece of the other side's voice.
    void heard(const std::string& sessionId, const int16_t* samples, std::size_t count);
    // Every call ends as failed (the account logged out, the connection was lost).
    void endAll(const ChatError& error);

    static std::string newSessionId();
    // Runs fn on the main thread after the current call; dropped when the service goes away.
    void deliver(std::function<void()> fn);

  private:
    struct Call {
        CallSession session;
        bool muted = false;
        bool speakerOut = false;
        std::unique_ptr<media::AudioInput> microphone;
        std::shared_ptr<core::Timer> ringTimer;
        std::shared_ptr<core::Timer> connectTimer;
    };

    Call* find(const std::string& sessionId);
    const Call* find(const std::string& sessionId) const;
    bool inCall() const { return !calls_.empty(); }
    // Removes the call and tells observers it is over.
    void finish(const std::string& sessionId, CallReason reason, std::optional<ChatError> error);
    void setStatus(Call& call, CallStatus status);
    void startMicrophone(Call& call);
    // A call answered on either side fails when its sound does not come in time (a peer that
    // accepted and then never opened the session, a path that never formed).
    void limitConnecting(Call& call);
    void probeAudio();
    CallAudioSink* output(const Call& call) const;
    void notify(const CallSession& session, CallReason reason, std::optional<ChatError> error);

    std::map<std::string, Call> calls_;
    CallAudio audio_;
    std::function<CallAudio()> audioSource_;
    double ringSeconds_ = kDefaultRingSeconds;
    ObserverList<CallObserver> observers_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace chat
