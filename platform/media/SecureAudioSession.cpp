/*
 * Stands between the caller and the call module's link, which does the actual transport. What the
 * other side sends is screened before it reaches the link: a description must pass refusal and
 * then loses the candidates that may not be probed, and a later candidate meets the same test
 * alone. Offers, sound and stop pass straight through. The link is never null, since create
 * returns no session without one.
 */
#include "platform/media/SecureAudioSession.h"

#include "platform/core/Scheduler.h"
#include "platform/media/CallEngine.h"
#include "platform/media/IceChecks.h"

namespace media {

namespace {

// Gives the call module its way onto the main thread, at once or after a delay. The object is
// static, so the reference stays valid for as long as a link may use it.
const CallHost& mainThread() {
    static const CallHost host{
        [](std::function<void()> fn) { core::Scheduler::post(std::move(fn)); },
        [](std::chrono::milliseconds delay, std::function<void()> fn) {
            core::Scheduler::after(delay, std::move(fn));
        },
    };
    return host;
}

}  // namespace

SecureAudioSession::SecureAudioSession(std::unique_ptr<SecureAudioLink> link, std::vector<IceServer> servers)
    : link_(std::move(link)), servers_(std::move(servers)) {}

SecureAudioSession::~SecureAudioSession() = default;

std::unique_ptr<SecureAudioSession> SecureAudioSession::create(Settings settings, Handlers handlers,
                                                               std::string* error) {
    auto& module = core::ModuleOf<CallEngine>::shared();
    CallEngine* engine = module.get();
    if (!engine) {
        if (error) *error = module.error();
        return nullptr;
    }
    // Copied before settings is moved into the link, because the session needs the servers later
    // to judge candidates.
    auto servers = settings.servers;
    auto link = engine->secureAudio(mainThread(), std::move(settings), std::move(handlers), error);
    if (!link) return nullptr;
    // The constructor is private, which std::make_unique cannot reach, hence the plain new.
    return std::unique_ptr<SecureAudioSession>(new SecureAudioSession(std::move(link), std::move(servers)));
}

// Returns the first reason found, so the order decides which message is seen. The Opus check must
// stay ahead of the parameter loop, which dereferences opus() without testing it.
std::string SecureAudioSession::refusal(const AudioDescription& description) {
    if (!description.opus()) return "The other side does not offer Opus.";
    if (description.fingerprint.empty() || description.fingerprintHash.empty())
        return "The other side offers no encryption (no DTLS fingerprint).";
    const auto& hash = description.fingerprintHash;
    // The comparison is case-sensitive; descriptions read by audioDescriptionOfSdp already have
    // the hash in lowercase.
    if (hash != "sha-256" && hash != "sha-384" && hash != "sha-512" && hash != "sha-1")
        return "The other side's fingerprint uses an unknown hash.";
    if (!description.rtcpMux) return "The other side does not put RTP and RTCP on one port.";
    if (description.iceUfrag.empty() || description.icePwd.empty())
        return "The other side gave no ICE credentials.";
    if (!isIceCredential(description.iceUfrag) || !isIceCredential(description.icePwd))
        return "The other side's ICE credentials are malformed.";
    if (!isFingerprint(description.fingerprint)) return "The other side's fingerprint is malformed.";
    const auto& setup = description.setup;
    // An empty role is let through, as a description may leave it out.
    if (!setup.empty() && setup != "actpass" && setup != "active" && setup != "passive" &&
        setup != "holdconn")
        return "The other side's DTLS role is malformed.";
    if (!isSdpToken(description.name)) return "The other side's content name is malformed.";
    for (const auto& [name, value] : description.opus()->parameters)
        if (!isSdpToken(name) || !isSdpToken(value, 256))
            return "The other side's Opus parameters are malformed.";
    return "";
}

// Works on a copy and leaves the caller's description as it was. Losing candidates is no refusal:
// even with none left the description goes on, and others can still arrive through
// addRemoteCandidate.
AudioDescription SecureAudioSession::probeable(const AudioDescription& description) const {
    AudioDescription out = description;
    std::erase_if(out.candidates, [this](const IceCandidate& candidate) {
        return !isWellFormedCandidate(candidate) || !mayProbe(candidate, servers_);
    });
    return out;
}

void SecureAudioSession::offer(Described done) {
    link_->offer(std::move(done));
}

// On a refusal the link is not touched, so it does not see the rejected answer.
bool SecureAudioSession::acceptAnswer(const AudioDescription& answer, std::string* error) {
    if (auto why = refusal(answer); !why.empty()) {
        if (error) *error = why;
        return false;
    }
    return link_->acceptAnswer(probeable(answer), error);
}

void SecureAudioSession::answer(const AudioDescription& offer, Described done) {
    // A refusal calls done before this method returns, so the caller must be ready for it by then.
    if (auto why = refusal(offer); !why.empty()) return done(std::nullopt, why);
    link_->answer(probeable(offer), std::move(done));
}

void SecureAudioSession::addRemoteCandidate(const IceCandidate& candidate) {
    // A candidate that fails the test is dropped without any report to the caller.
    if (isWellFormedCandidate(candidate) && mayProbe(candidate, servers_))
        link_->addRemoteCandidate(candidate);
}

void SecureAudioSession::send(const int16_t* samples, std::size_t count) {
    link_->send(samples, count);
}

void SecureAudioSession::stop() {
    link_->stop();
}

}  // namespace media
