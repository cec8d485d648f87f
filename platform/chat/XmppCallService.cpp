/*
 * Sets up audio calls over XMPP: messages ring, take up or turn down a call, then Jingle IQs agree
 * on the sound that a SecureAudioSession carries. A caller goes from sendInitiate() through a
 * proceed in onSignal() to startMedia(), offer() and the session-accept in onJingle(); a callee
 * goes from a propose in onSignal() through sendAccept() to the session-initiate in onJingle() and
 * answer(). The chat server's STUN and TURN list may come before or after it is needed, so peers_
 * keeps, by session id, what waits for it. Callbacks look their call up there again, since it may
 * have ended meanwhile.
 */
#include "platform/chat/XmppCallService.h"

#include <QUuid>

#include "platform/chat/ChatObserver.h"
#include "platform/chat/ExternalServices.h"
#include "platform/chat/Jid.h"
#include "platform/chat/XmlElement.h"
#include "platform/chat/XmppChatService.h"
#include "platform/chat/XmppClient.h"
#include "platform/media/SecureAudioSession.h"

namespace chat {

namespace {

constexpr const char* kHintsNs = "urn:xmpp:hints";
constexpr const char* kCarbonsNs = "urn:xmpp:carbons:2";
constexpr const char* kForwardNs = "urn:xmpp:forward:0";
constexpr const char* kStanzasNs = "urn:ietf:params:xml:ns:xmpp-stanzas";

// Jingle's reason conditions, both ways.
const char* conditionOf(CallReason reason, bool talking) {
    switch (reason) {
        case CallReason::Reject:
        case CallReason::DeclinedElsewhere:
            return "decline";
        case CallReason::NoAnswer:
            return "timeout";
        case CallReason::Busy:
            return "busy";
        case CallReason::Failure:
            return "failed-application";
        default:
            // A hang-up falls here: a call that was connected ended well, one that was not yet
            // connected was called off.
            return talking ? "success" : "cancel";
    }
}

// The first child other than text decides, so a reason holding text and then busy gives Busy. A
// missing or empty reason counts as a hang-up, an unknown condition as a failure. The way back
// from conditionOf() is not exact: success and cancel both become Hangup.
CallReason reasonOf(const XmlElement* holder) {
    const XmlElement* reason = holder ? holder->child("reason", XmppCallService::kJingleNs) : nullptr;
    if (!reason || reason->children().empty()) return CallReason::Hangup;
    for (const auto& child : reason->children()) {
        const std::string& condition = child.name();
        if (condition == "text") continue;
        if (condition == "decline") return CallReason::Reject;
        if (condition == "timeout") return CallReason::NoAnswer;
        if (condition == "busy") return CallReason::Busy;
        if (condition == "success" || condition == "cancel" || condition == "gone") return CallReason::Hangup;
        return CallReason::Failure;
    }
    return CallReason::Hangup;
}

XmlElement reasonElement(const std::string& condition) {
    XmlElement element("reason", XmppCallService::kJingleNs);
    element.addChild(XmlElement(condition, XmppCallService::kJingleNs));
    return element;
}

// The Jingle condition for an offer this side cannot take up.
const char* refusalCondition(const media::AudioDescription& offer) {
    // The order matters when several things are wrong: an offer with neither a fingerprint nor
    // Opus is refused as security-error.
    if (offer.fingerprint.empty()) return "security-error";
    if (!offer.opus()) return "failed-application";
    return "incompatible-parameters";
}

}  // namespace

// The constructor announces this list and the destructor withdraws the same one, so a feature
// added here is handled in both places.
const std::vector<std::string>& XmppCallService::features() {
    static const std::vector<std::string> list{
        kJingleNs,
        JingleRtpContent::kRtpNs,
        "urn:xmpp:jingle:apps:rtp:audio",
        JingleRtpContent::kIceNs,
        JingleRtpContent::kDtlsNs,
        kMessageNs,
    };
    return list;
}

// Calls go when the account does, or with the connection.
class XmppCallService::Watcher : public ChatObserver {
  public:
    explicit Watcher(XmppCallService& calls) : calls_(calls) {}
    void didConnectionStateChange(ConnectionState state) override {
        // Any state other than Connected ends the calls, a reconnection under way included.
        if (state != ConnectionState::Connected)
            calls_.endAll(
                ChatError(ChatError::ServerNotReachable, "The connection to the chat server was lost."));
    }
    void didLoginStateChange(bool loggedIn, const std::optional<ChatError>&) override {
        if (!loggedIn) calls_.endAll(ChatError(ChatError::SessionEnded, "The chat account logged off."));
    }

  private:
    // A plain reference, so the service takes the watcher off the chat in its own destructor.
    XmppCallService& calls_;
};

XmppCallService::XmppCallService(XmppChatService& chat)
    : chat_(chat), watcher_(std::make_shared<Watcher>(*this)) {
    chat_.setStanzaTap([this](const XmlElement& stanza) { return onStanza(stanza); });
    chat_.addObserver(watcher_);
    // Others learn from the service discovery answer and the presence's capabilities that
    // this installation takes calls.
    chat_.addFeatures(features());
}

XmppCallService::~XmppCallService() {
    // The tap and the observer go first, so that no stanza or state change starts work on calls
    // that are being torn down.
    chat_.setStanzaTap(nullptr);
    chat_.removeObserver(watcher_.get());
    chat_.removeFeatures(features());
    // Cleared here rather than left to the members' destruction: the media sessions' handlers
    // point back to this object, whose other members still exist at this point.
    peers_.clear();
}

std::string XmppCallService::account() const {
    return chat_.loginInfo()["username"].str();
}

// A bare name such as ann gets the chat server's domain; a name with an @ counts as a full address
// and stays as it is.
std::string XmppCallService::addressOf(const std::string& account) const {
    if (account.find('@') != std::string::npos) return account;
    return account + "@" + chat_.serverConfig().domain;
}

// The reverse of addressOf(), without the device's resource: a user of our own server becomes the
// local part alone, one of another server keeps the domain. An address that cannot be parsed gives
// an empty string, which onSignal() ignores.
std::string XmppCallService::accountOf(const std::string& address) const {
    auto jid = Jid::parse(address);
    if (!jid) return {};
    return jid->domain == chat_.serverConfig().domain ? jid->local : jid->bare();
}

// --- Ringing: Jingle Message Initiation ---

void XmppCallService::sendMessage(const std::string& to, XmlElement payload, Copies copies) {
    // Without a connection the message is dropped without a word, which is why sendInitiate()
    // checks for one itself and reports the failure.
    XmppClient* client = chat_.connection();
    if (!client) return;
    XmlElement message("message", XmppClient::kClientNs);
    // This id names the message alone and is new for each one; the call's own id travels in the
    // payload.
    message.setAttribute("to", to).setAttribute("type", "chat").setAttribute("id", newSessionId());
    message.addChild(std::move(payload));
    // Not a chat message: no archive keeps it for later.
    message.addChild(XmlElement("no-store", kHintsNs));
    // The private mark asks the server not to copy the message to this account's other devices.
    // With Copies::OwnDevices it is left out, because those devices are meant to see the signal.
    if (copies == Copies::None) message.addChild(XmlElement("private", kCarbonsNs));
    client->send(message);
}

void XmppCallService::sendSignal(const std::string& to, const char* name, const std::string& sessionId,
                                 Copies copies, std::optional<XmlElement> reason) {
    XmlElement signal(name, kMessageNs);
    signal.setAttribute("id", sessionId);
    if (reason) signal.addChild(std::move(*reason));
    sendMessage(to, std::move(signal), copies);
}

void XmppCallService::sendInitiate(const CallSession& session) {
    // The entry is made before anything is sent, since the servers' answer and later signals are
    // matched against it. Its address stays empty until a device answers with proceed.
    Peer& peer = peers_[session.sessionId];
    peer.outgoing = true;
    if (!chat_.connection()) {
        deliver([this, id = session.sessionId] {
            failed(id, ChatError(ChatError::ServerNotReachable, "Not connected to the chat server."));
        });
        return;
    }
    XmlElement propose("propose", kMessageNs);
    propose.setAttribute("id", session.sessionId);
    XmlElement description("description", JingleRtpContent::kRtpNs);
    description.setAttribute("media", "audio");
    propose.addChild(std::move(description));
    // The proposal goes to the account's address without a resource, as it is not yet known which
    // of the other side's devices will take the call.
    sendMessage(addressOf(session.sessionChatter), std::move(propose));
    // Asked while the call still rings, so the list may be there once it is taken up; if not,
    // startMedia() leaves a mark and serversKnown() goes on from it.
    askServers(session.sessionId);
}

void XmppCallService::sendAccept(const CallSession& session) {
    // The address was stored from the propose, so the proceed goes to the very device that is
    // calling, and onJingle() later accepts a session only from that device.
    auto it = peers_.find(session.sessionId);
    XmppClient* client = chat_.connection();
    if (it == peers_.end() || !client) return;
    // The caller's device goes on; the account's other devices stop ringing, told both ways
    // clients listen for it: the proceed's carbon copy, and an accept to the account.
    sendSignal(it->second.address, "proceed", session.sessionId, Copies::OwnDevices);
    sendSignal(client->bareJid(), "accept", session.sessionId, Copies::OwnDevices);
}

void XmppCallService::sendTerminate(const CallSession& session, CallReason reason) {
    auto it = peers_.find(session.sessionId);
    if (it == peers_.end()) return;
    Peer& peer = it->second;
    const bool talking = session.status == CallStatus::Connected;
    // A condition that fail() noted is more exact than the general one: failed sound setup is told
    // as failed-transport, where conditionOf() would give failed-application.
    const std::string condition =
        reason == CallReason::Failure && !peer.failure.empty() ? peer.failure : conditionOf(reason, talking);
    // Once a session-initiate was sent or received there is a Jingle session to end. Before that
    // only the ringing is called off: by retract for the caller, by reject for the callee.
    if (peer.jingle) {
        sendJingle(session.sessionId, "session-terminate", {reasonElement(condition)});
    } else if (peer.outgoing) {
        sendSignal(addressOf(session.sessionChatter), "retract", session.sessionId, Copies::None,
                   reasonElement(condition));
    } else {
        // Declined here: the account's other devices stop ringing too, told both ways (busy or
        // failing here is this device's own affair: the others ring on).
        const bool declined = reason == CallReason::Reject;
        // The reject goes to the device that proposed the call, whose address is known from the
        // first signal on.
        sendSignal(peer.address, "reject", session.sessionId, declined ? Copies::OwnDevices : Copies::None,
                   reasonElement(condition));
        XmppClient* client = chat_.connection();
        if (declined && client)
            sendSignal(client->bareJid(), "reject", session.sessionId, Copies::OwnDevices,
                       reasonElement(condition));
    }
    // A call turned down before it was ever taken up has nothing else to clean.
    if (!callSession(session.sessionId)) peers_.erase(session.sessionId);
}

bool XmppCallService::onStanza(const XmlElement& stanza) {
    if (stanza.name() == "message") return onSignal(stanza);
    // Only requests are taken here; results and errors for our own IQs go to the handlers given to
    // sendIq().
    if (stanza.name() == "iq" && stanza.attribute("type") == "set" && stanza.child("jingle", kJingleNs))
        return onJingle(stanza);
    return false;
}

bool XmppCallService::onSignal(const XmlElement& message) {
    XmppClient* client = chat_.connection();
    if (!client) return false;
    // What another device of this account sent (a client that answers by proceed alone, with
    // carbons): it took the call, or turned it down.
    if (const XmlElement* sent = message.child("sent", kCarbonsNs)) {
        const XmlElement* forwarded = sent->child("forwarded", kForwardNs);
        const XmlElement* inner = forwarded ? forwarded->child("message", XmppClient::kClientNs) : nullptr;
        // Carbon copies come from the account's own bare address. A wrapped message from another
        // sender proves nothing about our devices and is left alone.
        if (!inner || message.attribute("from") != client->bareJid()) return false;
        for (const auto& child : inner->children()) {
            if (child.xmlns() != kMessageNs) continue;
            auto sender = Jid::parse(inner->attribute("from"));
            // The inner message must come from this account but from another device, or this
            // device's own proceed could end the call it has just taken.
            if (sender && sender->bare() == client->bareJid() && sender->full() != client->jid())
                onOwnSignal(child.attribute("id"), child.name());
            return true;
        }
        return false;
    }
    const XmlElement* signal = nullptr;
    for (const auto& child : message.children()) {
        if (child.xmlns() == kMessageNs) signal = &child;
    }
    if (!signal) return false;
    // A proposal that bounced (nobody online to take it) rings on until the time-out.
    if (message.attribute("type") == "error") return true;
    const std::string from = message.attribute("from");
    const std::string id = signal->attribute("id");
    const std::string chatter = accountOf(from);
    const std::string& name = signal->name();
    // Our own address can turn up here because sendAccept() and sendTerminate() also write to the
    // account itself. Such an echo must not be read as the word of another device.
    if (id.empty() || chatter.empty() || from == client->jid()) return true;
    // This account's other devices can only stop the ringing here; a propose from one of them goes
    // to onOwnSignal() too and has no effect.
    if (chatter == account()) {
        onOwnSignal(id, name);
        return true;
    }
    auto it = peers_.find(id);
    const auto session = callSession(id);
    // The right session id is not enough: the signal must also come from the account this call is
    // with, or a third party could take it up or end it.
    const bool fromPeer = session && session->sessionChatter == chatter && it != peers_.end();
    if (name == "propose") {
        // A repeated proposal for a known id is ignored, so the call does not ring twice and the
        // stored address stays that of the first.
        if (it != peers_.end() || session) return true;
        const XmlElement* audio = signal->child("description", JingleRtpContent::kRtpNs);
        if (!audio || audio->attribute("media") != "audio") return true;
        // Stored before incoming(), which may turn the call away at once: sendTerminate() then
        // needs the address for its reject, and erases the entry.
        peers_[id].address = from;
        incoming(id, chatter);
        if (!callSession(id)) return true;  // turned away as busy
        sendSignal(from, "ringing", id, Copies::None);
        askServers(id);
    } else if (name == "proceed" && fromPeer && it->second.outgoing &&
               session->status == CallStatus::Ringing) {
        // From now on the full address of the device that answered is the only one Jingle requests
        // go to and are accepted from. It is set before remoteAccepted(), because the offer that
        // follows needs it.
        it->second.address = from;
        remoteAccepted(id);
    } else if ((name == "reject" || name == "retract") && fromPeer) {
        // Once a device took the call up, only it speaks for the other side.
        const bool ringing = session->status == CallStatus::Ringing;
        if (ringing || from == it->second.address) remoteEnded(id, reasonOf(signal));
    }
    return true;
}

void XmppCallService::onOwnSignal(const std::string& id, const std::string& signal) {
    const auto session = callSession(id);
    // Only an incoming call that still rings can be settled by another device. The news often
    // comes twice, as a copied proceed and as an accept; once the first has ended the ringing, the
    // second finds nothing to do.
    if (!session || !session->isIncoming || session->status != CallStatus::Ringing) return;
    if (signal == "accept" || signal == "proceed")
        remoteEnded(id, CallReason::AnsweredElsewhere);
    else if (signal == "reject")
        remoteEnded(id, CallReason::DeclinedElsewhere);
}

// --- STUN and TURN from the chat server ---

void XmppCallService::askServers(const std::string& sessionId) {
    XmppClient* client = chat_.connection();
    if (!client) return;
    client->sendIq(ExternalServices::request(chat_.serverConfig().domain),
                   [this, life = lifetime(), sessionId](const XmlElement& answer,
                                                        const std::optional<ChatError>& error) {
                       // The answer may come after this service is gone, so the token is checked
                       // before any member is touched.
                       if (life.expired()) return;
                       auto it = peers_.find(sessionId);
                       if (it == peers_.end()) return;
                       // Without them a call still goes between host candidates.
                       it->second.servers =
                           error ? std::vector<media::IceServer>{} : ExternalServices::iceServersOf(answer);
                       // After an error servers holds an empty list, not nothing. Nothing means
                       // that the answer is still awaited, and a call left in that state would go
                       // on waiting.
                       serversKnown(sessionId);
                   });
}

void XmppCallService::serversKnown(const std::string& sessionId) {
    auto it = peers_.find(sessionId);
    if (it == peers_.end()) return;
    Peer& peer = it->second;
    // At most one of the two waits: mediaWaits is set only for outgoing calls, a kept
    // session-initiate only for incoming ones. If neither is set, the list came early and is used
    // when the call gets that far.
    if (peer.mediaWaits) {
        peer.mediaWaits = false;
        offer(sessionId);
    } else if (peer.initiate) {
        // Moved into a local first, because answer() may end the call and with it the entry, while
        // the element is still being read.
        XmlElement jingle = std::move(*peer.initiate);
        peer.initiate.reset();
        answer(sessionId, jingle);
    }
}

// --- The session: Jingle RTP audio over ICE-UDP with DTLS-SRTP ---

void XmppCallService::sendJingle(const std::string& sessionId, const std::string& action,
                                 std::vector<XmlElement> children) {
    XmppClient* client = chat_.connection();
    auto it = peers_.find(sessionId);
    if (!client || it == peers_.end()) return;
    Peer& peer = it->second;
    XmlElement iq("iq", XmppClient::kClientNs);
    iq.setAttribute("to", peer.address).setAttribute("type", "set");
    XmlElement& jingle = iq.addChild(XmlElement("jingle", kJingleNs));
    jingle.setAttribute("action", action).setAttribute("sid", sessionId);
    // Each side names itself once, in the action that starts its part: the caller as initiator,
    // the callee as responder.
    if (action == "session-initiate") jingle.setAttribute("initiator", client->jid());
    if (action == "session-accept") jingle.setAttribute("responder", client->jid());
    for (auto& child : children) jingle.addChild(std::move(child));
    const bool ending = action == "session-terminate";
    // An error for a session-terminate changes nothing, as the call is already over here. An error
    // for any other action fails the call, even for a single transport-info.
    client->sendIq(iq, [this, life = lifetime(), sessionId, ending](const XmlElement&,
                                                                    const std::optional<ChatError>& error) {
        if (!life.expired() && error && !ending)
            failed(sessionId, ChatError(CallService::CallMediaFailed,
                                        "The other side refused the call: " + error->description));
    });
}

void XmppCallService::answerIq(const XmlElement& iq, bool ok) {
    XmppClient* client = chat_.connection();
    if (!client) return;
    XmlElement answer("iq", XmppClient::kClientNs);
    answer.setAttribute("to", iq.attribute("from")).setAttribute("id", iq.attribute("id"));
    answer.setAttribute("type", ok ? "result" : "error");
    // The one error given is that no such session exists; onJingle() uses it alike for an unknown
    // id, a wrong sender and a call that has ended.
    if (!ok) {
        XmlElement& error = answer.addChild(XmlElement("error", XmppClient::kClientNs));
        error.setAttribute("type", "cancel");
        error.addChild(XmlElement("item-not-found", kStanzasNs));
    }
    client->send(answer);
}

bool XmppCallService::onJingle(const XmlElement& iq) {
    // onStanza() has checked that the jingle child is there, so it can be dereferenced without a
    // test.
    const XmlElement& jingle = *iq.child("jingle", kJingleNs);
    const std::string id = jingle.attribute("sid");
    const std::string action = jingle.attribute("action");
    auto it = peers_.find(id);
    // Only the device that took up the call speaks for it.
    if (it == peers_.end() || it->second.address != iq.attribute("from") || !callSession(id)) {
        answerIq(iq, false);
        return true;
    }
    Peer& peer = it->second;
    // The result only says that the request arrived and belongs to a known call, so it goes out
    // before the content is judged. What is wrong with the content is told later by a
    // session-terminate.
    answerIq(iq, true);
    if (action == "session-initiate" && !peer.outgoing && !peer.jingle) {
        // Set even when the answer must wait for the server list, so that hanging up meanwhile
        // sends a session-terminate. It also makes a second session-initiate for the call go
        // unheeded.
        peer.jingle = true;
        if (peer.servers)
            answer(id, jingle);
        else
            peer.initiate = jingle;
    } else if (action == "session-accept" && peer.outgoing && peer.jingle && peer.media) {
        // Both checks explain themselves in why, for the local error, while the condition passed
        // to fail() is the word the other side gets.
        std::string why;
        auto content = JingleRtpContent::read(jingle, &why);
        if (!content)
            fail(id, "unsupported-applications", why);
        else if (!peer.media->acceptAnswer(content->audio, &why))
            fail(id, refusalCondition(content->audio),
                 "The other side's answer cannot carry the call: " + why);
    } else if (action == "transport-info") {
        if (peer.media) {
            // Only candidates under the agreed content's name are passed on.
            const auto candidates = JingleRtpContent::candidatesIn(jingle, peer.content.name);
            for (const auto& candidate : candidates) peer.media->addRemoteCandidate(candidate);
        } else if (peer.initiate) {
            // Before the answer: they join the offer's own.
            XmlElement& offer = *peer.initiate;
            // The contents are added beside the offer's own, not merged into it. With one
            // candidate in the offer and two sent later under the same content name, answer()
            // gathers three.
            for (const auto& content : jingle.children())
                if (content.is("content", kJingleNs)) offer.addChild(content);
        }
    } else if (action == "session-terminate") {
        remoteEnded(id, reasonOf(&jingle));
    }
    // Other actions, and known ones that do not fit the call's state, have had their result and
    // are otherwise ignored.
    return true;
}

void XmppCallService::fail(const std::string& sessionId, const std::string& condition,
                           const std::string& why) {
    auto it = peers_.find(sessionId);
    // Noted before failed() is called, since ending the call may lead straight to sendTerminate(),
    // which reads it.
    if (it != peers_.end()) it->second.failure = condition;
    failed(sessionId, ChatError(CallService::CallMediaFailed, why));
}

bool XmppCallService::makeMedia(const std::string& sessionId, Peer& peer) {
    media::SecureAudioSession::Settings settings;
    settings.servers = peer.servers.value_or(std::vector<media::IceServer>{});
    settings.relayOnly = relayOnly_;
    media::SecureAudioSession::Handlers handlers;
    // The handlers keep the session id rather than the Peer, because the entry may be gone when
    // they are called.
    handlers.candidate = [this, sessionId](const media::IceCandidate& candidate) {
        auto it = peers_.find(sessionId);
        // Until the session-initiate is on its way the other side has no session that a candidate
        // could join, so earlier ones are not sent by themselves.
        if (it != peers_.end() && it->second.jingle)
            sendJingle(sessionId, "transport-info", {it->second.content.candidatesElement({candidate})});
    };
    handlers.connected = [this, sessionId] { mediaReady(sessionId); };
    handlers.failed = [this, sessionId](const std::string& why) {
        fail(sessionId, "failed-transport", "The call's sound failed: " + why);
    };
    handlers.heard = [this, sessionId](const int16_t* samples, std::size_t count) {
        heard(sessionId, samples, count);
    };
    std::string why;
    peer.media = media::SecureAudioSession::create(std::move(settings), std::move(handlers), &why);
    if (!peer.media) fail(sessionId, "failed-application", "No sound connection: " + why);
    return peer.media != nullptr;
}

void XmppCallService::offer(const std::string& sessionId) {
    auto it = peers_.find(sessionId);
    if (it == peers_.end() || !makeMedia(sessionId, it->second)) return;
    it->second.media->offer(
        [this, sessionId](std::optional<media::AudioDescription> description, const std::string& error) {
            // The description is handed over by a callback, and the call may have ended before it
            // runs, so the entry is looked up afresh.
            auto it = peers_.find(sessionId);
            if (it == peers_.end()) return;
            if (!description)
                return fail(sessionId, "failed-application", "The call's sound cannot start: " + error);
            Peer& peer = it->second;
            // The creator says which side introduced the content, here the caller; answer() copies
            // the value from the offer instead.
            peer.content.creator = "initiator";
            peer.content.name = description->name;
            peer.content.audio = std::move(*description);
            // Set only now that there is a description to send, and before sending it: candidates
            // found from here on go out as transport-info, and hanging up sends a
            // session-terminate.
            peer.jingle = true;
            sendJingle(sessionId, "session-initiate", {peer.content.element()});
        });
}

void XmppCallService::answer(const std::string& sessionId, const XmlElement& jingle) {
    auto it = peers_.find(sessionId);
    if (it == peers_.end()) return;
    std::string why;
    auto offered = JingleRtpContent::read(jingle, &why);
    if (!offered) return fail(sessionId, "unsupported-applications", why);
    // With those that came by transport-info before the answer.
    offered->audio.candidates = JingleRtpContent::candidatesIn(jingle, offered->name);
    // Checked before a media session is made, so an unusable offer costs none. The text from
    // refusal() is for the local error, the condition for the other side.
    if (auto refusal = media::SecureAudioSession::refusal(offered->audio); !refusal.empty())
        return fail(sessionId, refusalCondition(offered->audio), refusal);
    Peer& peer = it->second;
    // Jingle knows a content by its creator and name together, so the answer repeats the offer's.
    // Both are set before makeMedia(), since the candidate handler builds its transport-info from
    // them.
    peer.content.creator = offered->creator;
    peer.content.name = offered->name;
    if (!makeMedia(sessionId, peer)) return;
    peer.media->answer(offered->audio, [this, sessionId](std::optional<media::AudioDescription> description,
                                                         const std::string& error) {
        auto it = peers_.find(sessionId);
        if (it == peers_.end()) return;
        if (!description)
            return fail(sessionId, "failed-application", "The call's sound cannot start: " + error);
        Peer& peer = it->second;
        peer.content.audio = std::move(*description);
        // The local description brings a name of its own; it must give way to the offer's, or the
        // caller could not match the answer to its content.
        peer.content.audio.name = peer.content.name;
        sendJingle(sessionId, "session-accept", {peer.content.element()});
    });
}

void XmppCallService::startMedia(const CallSession& session) {
    auto it = peers_.find(session.sessionId);
    if (it == peers_.end() || !it->second.outgoing) return;  // the callee waits for session-initiate
    // An empty list counts as known, so a call whose server request failed starts at once with
    // host candidates.
    if (it->second.servers)
        offer(session.sessionId);
    else
        it->second.mediaWaits = true;
}

void XmppCallService::stopMedia(const CallSession& session) {
    auto it = peers_.find(session.sessionId);
    if (it == peers_.end()) return;
    // Stopped while the entry still exists, then erased. Answers and callbacks that come later
    // find no entry for the id and return, so a call that is over cannot start its sound again.
    if (it->second.media) it->second.media->stop();
    peers_.erase(it);
}

void XmppCallService::transmit(const CallSession& session, const int16_t* samples, std::size_t count) {
    auto it = peers_.find(session.sessionId);
    // Samples recorded before the media session exists are dropped, not kept for later.
    if (it != peers_.end() && it->second.media) it->second.media->send(samples, count);
}

}  // namespace chat
