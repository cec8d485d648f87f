#include "platform/chat/XmppCallService.h"

#include <QHostAddress>
#include <QUuid>
#include <algorithm>

#include "platform/chat/ChatObserver.h"
#include "platform/chat/Jid.h"
#include "platform/chat/XmlElement.h"
#include "platform/chat/XmppChatService.h"
#include "platform/chat/XmppClient.h"
#include "platform/media/OpusRtpSession.h"

namespace chat {

namespace {

constexpr const char* kHintsNs = "urn:xmpp:hints";
constexpr const char* kStanzasNs = "urn:ietf:params:xml:ns:xmpp-stanzas";

// Jingle's reason conditions, both ways.
const char* conditionOf(CallReason reason, bool talking) {
    switch (reason) {
        case CallReason::Reject:
            return "decline";
        case CallReason::NoAnswer:
            return "timeout";
        case CallReason::Busy:
            return "busy";
        case CallReason::Failure:
            return "failed-application";
        default:
            return talking ? "success" : "cancel";
    }
}

CallReason reasonOf(const XmlElement* holder) {
    const XmlElement* reason = holder ? holder->child("reason", XmppCallService::kJingleNs) : nullptr;
    if (!reason || reason->children().empty()) return CallReason::Hangup;
    const std::string& condition = reason->children().front().name();
    if (condition == "decline") return CallReason::Reject;
    if (condition == "timeout") return CallReason::NoAnswer;
    if (condition == "busy") return CallReason::Busy;
    if (condition == "success" || condition == "cancel" || condition == "gone") return CallReason::Hangup;
    return CallReason::Failure;
}

XmlElement reasonElement(CallReason reason, bool talking) {
    XmlElement element("reason", XmppCallService::kJingleNs);
    element.addChild(XmlElement(conditionOf(reason, talking), XmppCallService::kJingleNs));
    return element;
}

std::string token() {
    return QUuid::createUuid().toString(QUuid::Id128).toStdString().substr(0, 16);
}

}  // namespace

// Calls go when the account does, or with the connection.
class XmppCallService::Watcher : public ChatObserver {
  public:
    explicit Watcher(XmppCallService& calls) : calls_(calls) {}
    void didConnectionStateChange(ConnectionState state) override {
        if (state != ConnectionState::Connected)
            calls_.endAll(
                ChatError(ChatError::ServerNotReachable, "The connection to the chat server was lost."));
    }
    void didLoginStateChange(bool loggedIn, const std::optional<ChatError>&) override {
        if (!loggedIn) calls_.endAll(ChatError(ChatError::SessionEnded, "The chat account logged off."));
    }

  private:
    XmppCallService& calls_;
};

XmppCallService::XmppCallService(XmppChatService& chat)
    : chat_(chat), watcher_(std::make_shared<Watcher>(*this)) {
    chat_.setStanzaTap([this](const XmlElement& stanza) { return onStanza(stanza); });
    chat_.addObserver(watcher_);
}

XmppCallService::~XmppCallService() {
    chat_.setStanzaTap(nullptr);
    chat_.removeObserver(watcher_.get());
    peers_.clear();
}

std::string XmppCallService::account() const {
    return chat_.loginInfo()["username"].str();
}

std::string XmppCallService::addressOf(const std::string& account) const {
    if (account.find('@') != std::string::npos) return account;
    return account + "@" + chat_.serverConfig().domain;
}

std::string XmppCallService::accountOf(const std::string& address) const {
    auto jid = Jid::parse(address);
    if (!jid) return {};
    return jid->domain == chat_.serverConfig().domain ? jid->local : jid->bare();
}

// --- Ringing: Jingle Message Initiation ---

void XmppCallService::sendMessage(const std::string& to, XmlElement payload) {
    XmppClient* client = chat_.connection();
    if (!client) return;
    XmlElement message("message", XmppClient::kClientNs);
    message.setAttribute("to", to).setAttribute("type", "chat").setAttribute("id", newSessionId());
    message.addChild(std::move(payload));
    // Not a chat message: no archive keeps it for later, no other device gets a copy.
    message.addChild(XmlElement("no-store", kHintsNs));
    message.addChild(XmlElement("private", "urn:xmpp:carbons:2"));
    client->send(message);
}

void XmppCallService::sendInitiate(const CallSession& session) {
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
    XmlElement description("description", kRtpNs);
    description.setAttribute("media", "audio");
    propose.addChild(std::move(description));
    sendMessage(addressOf(session.sessionChatter), std::move(propose));
}

void XmppCallService::sendAccept(const CallSession& session) {
    auto it = peers_.find(session.sessionId);
    if (it == peers_.end()) return;
    XmlElement proceed("proceed", kMessageNs);
    proceed.setAttribute("id", session.sessionId);
    sendMessage(it->second.address, std::move(proceed));
}

void XmppCallService::sendTerminate(const CallSession& session, CallReason reason) {
    auto it = peers_.find(session.sessionId);
    if (it == peers_.end()) return;
    Peer& peer = it->second;
    const bool talking = session.status == CallStatus::Connected;
    if (peer.jingle) {
        sendJingle(session.sessionId, "session-terminate", {reasonElement(reason, talking)});
    } else {
        // Still ringing: the caller withdraws its proposal, the callee declines it.
        XmlElement end(peer.outgoing ? "retract" : "reject", kMessageNs);
        end.setAttribute("id", session.sessionId);
        end.addChild(reasonElement(reason, talking));
        sendMessage(peer.outgoing || peer.address.empty() ? addressOf(session.sessionChatter) : peer.address,
                    std::move(end));
    }
    // A call turned down before it was ever taken up has nothing else to clean.
    if (!callSession(session.sessionId)) peers_.erase(session.sessionId);
}

bool XmppCallService::onStanza(const XmlElement& stanza) {
    if (stanza.name() == "message") return onSignal(stanza);
    if (stanza.name() == "iq" && stanza.attribute("type") == "set" && stanza.child("jingle", kJingleNs))
        return onJingle(stanza);
    return false;
}

bool XmppCallService::onSignal(const XmlElement& message) {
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
    if (id.empty() || chatter.empty() || chatter == account()) return true;  // our own devices' word
    auto it = peers_.find(id);
    const auto session = callSession(id);
    const bool fromPeer = session && session->sessionChatter == chatter;
    if (signal->name() == "propose") {
        if (it != peers_.end()) return true;
        peers_[id].address = from;
        incoming(id, chatter);
    } else if (signal->name() == "proceed" && fromPeer && it != peers_.end() && it->second.outgoing) {
        it->second.address = from;
        remoteAccepted(id);
    } else if ((signal->name() == "reject" || signal->name() == "retract") && fromPeer) {
        remoteEnded(id, reasonOf(signal));
    }
    return true;
}

// --- The session: Jingle RTP audio over ICE-UDP host candidates ---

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
    if (action == "session-initiate") jingle.setAttribute("initiator", client->jid());
    if (action == "session-accept") jingle.setAttribute("responder", client->jid());
    for (auto& child : children) jingle.addChild(std::move(child));
    const bool ending = action == "session-terminate";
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
    if (!ok) {
        XmlElement& error = answer.addChild(XmlElement("error", XmppClient::kClientNs));
        error.setAttribute("type", "cancel");
        error.addChild(XmlElement("item-not-found", kStanzasNs));
    }
    client->send(answer);
}

bool XmppCallService::onJingle(const XmlElement& iq) {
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
    answerIq(iq, true);
    if (action == "session-initiate" && !peer.outgoing && !peer.jingle) {
        peer.jingle = true;
        auto content = offer(id, peer);
        if (!content) return true;
        connectMedia(id, peer, jingle);
        if (!peers_.count(id)) return true;
        sendJingle(id, "session-accept", {std::move(*content)});
        mediaReady(id);
    } else if (action == "session-accept" && peer.outgoing && peer.jingle) {
        connectMedia(id, peer, jingle);
        if (peers_.count(id)) mediaReady(id);
    } else if (action == "session-terminate") {
        remoteEnded(id, reasonOf(&jingle));
    }
    return true;
}

std::optional<XmlElement> XmppCallService::offer(const std::string& sessionId, Peer& peer) {
    std::string why;
    peer.rtp = media::OpusRtpSession::open(&why);
    if (!peer.rtp) {
        failed(sessionId, ChatError(CallService::CallMediaFailed, "No sound connection: " + why));
        return std::nullopt;
    }
    XmlElement content("content", kJingleNs);
    content.setAttribute("creator", "initiator")
        .setAttribute("name", "voice")
        .setAttribute("senders", "both");
    XmlElement& description = content.addChild(XmlElement("description", kRtpNs));
    description.setAttribute("media", "audio");
    XmlElement& opus = description.addChild(XmlElement("payload-type", kRtpNs));
    opus.setAttribute("id", std::to_string(media::OpusRtpSession::kPayloadType))
        .setAttribute("name", "opus")
        .setAttribute("clockrate", "48000")
        .setAttribute("channels", "2");
    XmlElement& transport = content.addChild(XmlElement("transport", kIceNs));
    transport.setAttribute("ufrag", token()).setAttribute("pwd", token() + token());
    const auto addresses = media::OpusRtpSession::localAddresses();
    for (std::size_t i = 0; i < addresses.size(); ++i) {
        // Host candidates, in the order the machine lists them (loopback last).
        const long long priority = (126LL << 24) + ((65535LL - static_cast<long long>(i)) << 8) + 255;
        XmlElement& candidate = transport.addChild(XmlElement("candidate", kIceNs));
        candidate.setAttribute("component", "1")
            .setAttribute("foundation", std::to_string(i + 1))
            .setAttribute("generation", "0")
            .setAttribute("id", token())
            .setAttribute("ip", addresses[i])
            .setAttribute("network", "0")
            .setAttribute("port", std::to_string(peer.rtp->localPort()))
            .setAttribute("priority", std::to_string(priority))
            .setAttribute("protocol", "udp")
            .setAttribute("type", "host");
    }
    if (peer.outgoing) {
        peer.jingle = true;
        sendJingle(sessionId, "session-initiate", {content});
    }
    return content;
}

void XmppCallService::connectMedia(const std::string& sessionId, Peer& peer, const XmlElement& jingle) {
    struct Candidate {
        std::string ip;
        int port = 0;
        long long priority = 0;
    };
    std::vector<Candidate> candidates;
    bool opus = false;
    for (const auto& content : jingle.children()) {
        if (!content.is("content", kJingleNs)) continue;
        if (const auto* description = content.child("description", kRtpNs)) {
            for (const auto& type : description->children())
                opus = opus ||
                       (type.name() == "payload-type" &&
                        QString::fromStdString(type.attribute("name")).compare("opus", Qt::CaseInsensitive) ==
                            0);
        }
        const auto* transport = content.child("transport", kIceNs);
        if (!transport) continue;
        for (const auto& c : transport->children()) {
            if (c.name() != "candidate" || c.attribute("component") != "1" ||
                c.attribute("protocol") != "udp")
                continue;
            QHostAddress ip(QString::fromStdString(c.attribute("ip")));
            const int port = QString::fromStdString(c.attribute("port")).toInt();
            if (ip.protocol() != QAbstractSocket::IPv4Protocol || port <= 0 || port > 65535) continue;
            candidates.push_back({ip.toString().toStdString(), port,
                                  QString::fromStdString(c.attribute("priority")).toLongLong()});
        }
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.priority > b.priority; });
    // Without connectivity checks: the other side on this machine is reached over loopback,
    // anyone else at its best candidate.
    const auto own = media::OpusRtpSession::localAddresses();
    std::optional<Candidate> chosen;
    if (!candidates.empty()) chosen = candidates.front();
    for (const auto& c : candidates) {
        if (std::find(own.begin(), own.end(), c.ip) != own.end()) {
            chosen = Candidate{"127.0.0.1", c.port, c.priority};
            break;
        }
    }
    if (!opus || !chosen) {
        failed(sessionId,
               ChatError(CallService::CallMediaFailed, opus ? "The other side gave no address for the sound."
                                                            : "The other side does not speak Opus."));
        return;
    }
    std::string why;
    const bool started = peer.rtp && peer.rtp->start(
                                         chosen->ip, chosen->port,
                                         [this, sessionId](const int16_t* samples, std::size_t count) {
                                             heard(sessionId, samples, count);
                                         },
                                         [this, sessionId](const std::string& reason) {
                                             failed(sessionId, ChatError(CallService::CallMediaFailed,
                                                                         "The sound stopped: " + reason));
                                         },
                                         &why);
    if (!started)
        failed(sessionId, ChatError(CallService::CallMediaFailed, "The sound cannot start: " + why));
}

void XmppCallService::startMedia(const CallSession& session) {
    auto it = peers_.find(session.sessionId);
    if (it == peers_.end()) return;
    // The caller opens the session; the callee waits for it (onJingle).
    if (it->second.outgoing) offer(session.sessionId, it->second);
}

void XmppCallService::stopMedia(const CallSession& session) {
    auto it = peers_.find(session.sessionId);
    if (it == peers_.end()) return;
    if (it->second.rtp) it->second.rtp->stop();
    peers_.erase(it);
}

void XmppCallService::transmit(const CallSession& session, const int16_t* samples, std::size_t count) {
    auto it = peers_.find(session.sessionId);
    if (it != peers_.end() && it->second.rtp) it->second.rtp->send(samples, count);
}

}  // namespace chat
