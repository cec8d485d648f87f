/*
 * Runs voice calls as a small state machine: Ringing, Answered, Connected, Disconnected. The app's
 * requests and the other side's signals both come in here, look the call up by its session id and
 * are ignored or refused when its status does not fit. The send, startMedia, stopMedia and
 * transmit hooks carry a call outwards, while incoming(), mediaReady() and heard() bring news
 * back. Ways of ending a call meet in finish(), which takes it out of calls_, and observers are
 * told through posted tasks.
 */
#include "platform/chat/CallService.h"

#include <QUuid>
#include <chrono>
#include <cmath>

#include "platform/core/Scheduler.h"

namespace chat {

namespace {

std::unique_ptr<CallService>& installed() {
    static std::unique_ptr<CallService> service;
    return service;
}

ChatError noSuchCall() {
    return ChatError(ChatError::MessageNotFound, "There is no such call, or it is over.");
}

}  // namespace

double CallAudioCapture::level(std::size_t from, std::size_t skip) const {
    // `from` and `skip` add up: with from 100 and skip 20, measuring starts at sample 120. A start
    // at or past the end returns 0, which also avoids dividing by zero. Samples 3 and 4 give the
    // root of 25 / 2, about 3.54.
    const std::size_t start = from + skip;
    if (start >= samples_.size()) return 0;
    double sum = 0;
    for (std::size_t i = start; i < samples_.size(); ++i) sum += double(samples_[i]) * samples_[i];
    return std::sqrt(sum / double(samples_.size() - start));
}

CallService* CallService::current() {
    return installed().get();
}

void CallService::install(std::unique_ptr<CallService> service) {
    // The new service is in place before the old one is destroyed, so current() gives the new one
    // even while the old is being torn down.
    auto old = std::move(installed());
    installed() = std::move(service);
    old.reset();
}

CallService::CallService() = default;

// The microphone and timer callbacks hold a bare pointer to this service, so they are stopped
// before it goes. The other side and the observers are told nothing here.
CallService::~CallService() {
    for (auto& [id, call] : calls_) {
        if (call.microphone) call.microphone->stop();
        if (call.ringTimer) call.ringTimer->invalidate();
        if (call.connectTimer) call.connectTimer->invalidate();
    }
}

std::string CallService::newSessionId() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
}

std::optional<CallSession> CallService::makeVoiceCall(const std::string& chatter, ChatError* error) {
    auto refuse = [&](ChatError e) -> std::optional<CallSession> {
        if (error) *error = std::move(e);
        return std::nullopt;
    };
    const std::string me = account();
    if (me.empty()) return refuse(ChatError(ChatError::NotLoggedIn, "Log in before calling."));
    if (chatter.empty() || chatter == me)
        return refuse(ChatError(ChatError::InvalidUsername, "Nobody to call."));
    if (inCall()) return refuse(ChatError(CallService::AlreadyInCall, "A call is already under way."));

    probeAudio();
    const std::string id = newSessionId();
    Call& call = calls_[id];
    call.session = CallSession{id, chatter, false, CallStatus::Ringing};
    // The timer keeps the id and not a reference, because the call may be over when it fires. A
    // call answered meanwhile is left alone.
    call.ringTimer = core::Timer::scheduled(
        std::chrono::milliseconds(static_cast<long long>(ringSeconds_ * 1000)), false, [this, id] {
            Call* ringing = find(id);
            if (!ringing || ringing->session.status != CallStatus::Ringing) return;
            sendTerminate(ringing->session, CallReason::NoAnswer);
            finish(id, CallReason::NoAnswer, std::nullopt);
        });
    sendInitiate(call.session);
    return call.session;
}

std::optional<ChatError> CallService::acceptCall(const std::string& sessionId) {
    Call* call = find(sessionId);
    if (!call || !call->session.isIncoming || call->session.status != CallStatus::Ringing)
        return noSuchCall();
    // The status and the time limit are set before the media starts: mediaReady() ignores a call
    // that is not Answered, and it has to find the timer in order to cancel it.
    setStatus(*call, CallStatus::Answered);
    limitConnecting(*call);
    sendAccept(call->session);
    startMedia(call->session);
    return std::nullopt;
}

std::optional<ChatError> CallService::endCall(const std::string& sessionId, CallReason reason) {
    Call* call = find(sessionId);
    if (!call) return noSuchCall();
    // Sent first, since finish() takes the call and its session out of calls_.
    sendTerminate(call->session, reason);
    finish(sessionId, reason, std::nullopt);
    return std::nullopt;
}

std::optional<CallSession> CallService::callSession(const std::string& sessionId) const {
    const Call* call = find(sessionId);
    if (!call) return std::nullopt;
    return call->session;
}

std::optional<ChatError> CallService::setMuted(const std::string& sessionId, bool muted) {
    Call* call = find(sessionId);
    if (!call) return noSuchCall();
    // Only a flag: the microphone keeps running, and its callback sends zeros in place of the
    // samples.
    call->muted = muted;
    return std::nullopt;
}

bool CallService::isMuted(const std::string& sessionId) const {
    const Call* call = find(sessionId);
    return call && call->muted;
}

std::optional<ChatError> CallService::setSpeakerOut(const std::string& sessionId, bool on) {
    Call* call = find(sessionId);
    if (!call) return noSuchCall();
    if (on && !hasSpeaker()) return ChatError(CallService::CallMediaFailed, "There is no loudspeaker.");
    if (on == call->speakerOut) return std::nullopt;
    // output() chooses by speakerOut, so the old sink has to be stopped before the flag changes.
    // The new one needs no start, as the next samples heard go to it.
    if (auto* old = output(*call)) old->stop();
    call->speakerOut = on;
    return std::nullopt;
}

bool CallService::isSpeakerOut(const std::string& sessionId) const {
    const Call* call = find(sessionId);
    return call && call->speakerOut;
}

void CallService::incoming(const std::string& sessionId, const std::string& chatter) {
    // A repeated invitation with a known id changes nothing.
    if (find(sessionId)) return;
    CallSession session{sessionId, chatter, true, CallStatus::Ringing};
    if (inCall() || account().empty()) {
        // A refused call is not stored, so observers do not hear of it.
        sendTerminate(session, CallReason::Busy);
        return;
    }
    probeAudio();
    calls_[sessionId].session = session;
    deliver([this, session] { observers_.forEach([&](CallObserver& o) { o.didReceiveCall(session); }); });
}

void CallService::remoteAccepted(const std::string& sessionId) {
    Call* call = find(sessionId);
    // Taken just for a call we made that still rings, so a second acceptance does not start the
    // media twice.
    if (!call || call->session.isIncoming || call->session.status != CallStatus::Ringing) return;
    if (call->ringTimer) call->ringTimer->invalidate();
    setStatus(*call, CallStatus::Answered);
    limitConnecting(*call);
    startMedia(call->session);
}

void CallService::remoteEnded(const std::string& sessionId, CallReason reason) {
    if (!find(sessionId)) return;
    // No terminate is sent, as the other side is the one that ended the call.
    finish(sessionId, reason, std::nullopt);
}

void CallService::mediaReady(const std::string& sessionId) {
    Call* call = find(sessionId);
    if (!call || call->session.status != CallStatus::Answered) return;
    if (call->connectTimer) call->connectTimer->invalidate();
    // Connected has to be set before the microphone starts, because its callback drops samples in
    // any other status. A second mediaReady() stops at the check above and makes no second
    // microphone.
    setStatus(*call, CallStatus::Connected);
    startMicrophone(*call);
}

void CallService::failed(const std::string& sessionId, const ChatError& error) {
    Call* call = find(sessionId);
    if (!call) return;
    sendTerminate(call->session, CallReason::Failure);
    finish(sessionId, CallReason::Failure, error);
}

void CallService::heard(const std::string& sessionId, const int16_t* samples, std::size_t count) {
    Call* call = find(sessionId);
    if (!call || call->session.status != CallStatus::Connected) return;
    if (auto* sink = output(*call)) sink->play(samples, count);
}

void CallService::endAll(const ChatError& error) {
    std::vector<std::string> ids;
    // The ids are copied first because finish() removes entries, which would break a loop over
    // calls_ itself.
    for (auto& [id, call] : calls_) ids.push_back(id);
    for (auto& id : ids) finish(id, CallReason::Failure, error);
}

CallService::Call* CallService::find(const std::string& sessionId) {
    auto it = calls_.find(sessionId);
    return it == calls_.end() ? nullptr : &it->second;
}

const CallService::Call* CallService::find(const std::string& sessionId) const {
    auto it = calls_.find(sessionId);
    return it == calls_.end() ? nullptr : &it->second;
}

void CallService::finish(const std::string& sessionId, CallReason reason, std::optional<ChatError> error) {
    // The call leaves the map before anything is stopped, so a callback that arrives meanwhile
    // finds no such call, and a second finish() returns at once. The node keeps the call alive
    // until the end of this method.
    auto node = calls_.extract(sessionId);
    if (node.empty()) return;
    Call& call = node.mapped();
    if (call.ringTimer) call.ringTimer->invalidate();
    if (call.connectTimer) call.connectTimer->invalidate();
    if (call.microphone) call.microphone->stop();
    if (auto* sink = output(call)) sink->stop();
    stopMedia(call.session);
    call.session.status = CallStatus::Disconnected;
    notify(call.session, reason, std::move(error));
}

void CallService::setStatus(Call& call, CallStatus status) {
    call.session.status = status;
    notify(call.session, CallReason::None, std::nullopt);
}

void CallService::startMicrophone(Call& call) {
    if (!audio_.microphone) return;
    call.microphone = audio_.microphone();
    if (!call.microphone) return;
    const std::string id = call.session.sessionId;
    std::string why;
    const bool started = call.microphone->start(
        CallAudio::kSampleRate,
        [this, id, silence = std::vector<int16_t>()](const int16_t* samples, std::size_t count) mutable {
            Call* c = find(id);
            if (!c || c->session.status != CallStatus::Connected) return;
            if (c->muted) {
                // As many zeros as there were samples, so the sound sent keeps its pace while
                // muted.
                silence.assign(count, 0);
                samples = silence.data();
            }
            transmit(c->session, samples, count);
        },
        &why);
    if (!started) {
        call.microphone.reset();
        // failed() removes the call, so `call` must not be touched after this. The id was copied
        // above for the same reason.
        failed(id, ChatError(CallService::CallMicrophoneFailed, "The microphone cannot be used: " + why));
    }
}

void CallService::limitConnecting(Call& call) {
    call.connectTimer = core::Timer::scheduled(
        std::chrono::seconds(kConnectSeconds), false, [this, id = call.session.sessionId] {
            Call* waiting = find(id);
            // A call that has connected or ended by now is left alone.
            if (!waiting || waiting->session.status != CallStatus::Answered) return;
            failed(id, ChatError(CallService::CallMediaFailed, "The call's sound did not come in time."));
        });
}

void CallService::probeAudio() {
    // Asked again for a new call, so devices added or removed since the last one are noticed.
    // Without a source, audio_ stays as it is.
    if (audioSource_) audio_ = audioSource_();
}

CallAudioSink* CallService::output(const Call& call) const {
    // Falls back to the receiver when there is no loudspeaker. The result is null when there is no
    // receiver either, so callers check it.
    return (call.speakerOut && audio_.speaker ? audio_.speaker : audio_.receiver).get();
}

void CallService::notify(const CallSession& session, CallReason reason, std::optional<ChatError> error) {
    // The session is copied, so two quick changes are reported with the status each had, even if
    // the call is gone by then.
    deliver([this, session, reason, error = std::move(error)] {
        observers_.forEach([&](CallObserver& o) { o.didCallStatusChange(session, reason, error); });
    });
}

void CallService::deliver(std::function<void()> fn) {
    // The task may outlive the service. It holds a weak pointer to alive_ and does nothing once
    // that has expired, since fn uses `this`.
    core::Scheduler::post([alive = std::weak_ptr<int>(alive_), fn = std::move(fn)] {
        if (alive.lock()) fn();
    });
}

}  // namespace chat
