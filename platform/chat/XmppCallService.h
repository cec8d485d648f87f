#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/chat/CallService.h"

namespace media {
class OpusRtpSession;
}

namespace chat {

class XmlElement;
class XmppChatService;

// Voice calls over the chat service's XMPP connection. A call rings with Jingle Message
// Initiation (a proposal to all the other account's devices; the device that answers says so,
// the caller may withdraw, the callee may decline), then a Jingle session (RTP audio, Opus,
// ICE-UDP host candidates) carries the sound as Opus over RTP straight between the two
// machines. The chat service must outlive this one.
class XmppCallService : public CallService {
  public:
    static constexpr const char* kJingleNs = "urn:xmpp:jingle:1";
    static constexpr const char* kRtpNs = "urn:xmpp:jingle:apps:rtp:1";
    static constexpr const char* kIceNs = "urn:xmpp:jingle:transports:ice-udp:1";
    static constexpr const char* kMessageNs = "urn:xmpp:jingle-message:0";

    explicit XmppCallService(XmppChatService& chat);
    ~XmppCallService() override;
    std::string account() const override;

  protected:
    void sendInitiate(const CallSession& session) override;
    void sendAccept(const CallSession& session) override;
    void sendTerminate(const CallSession& session, CallReason reason) override;
    void startMedia(const CallSession& session) override;
    void stopMedia(const CallSession& session) override;
    void transmit(const CallSession& session, const int16_t* samples, std::size_t count) override;

  private:
    struct Peer {
        std::string address;  // the other device's full address once known
        bool outgoing = false;
        bool jingle = false;  // a Jingle session exists (after session-initiate)
        std::unique_ptr<media::OpusRtpSession> rtp;
    };
    class Watcher;

    bool onStanza(const XmlElement& stanza);
    bool onSignal(const XmlElement& message);
    bool onJingle(const XmlElement& iq);
    void sendMessage(const std::string& to, XmlElement payload);
    void sendJingle(const std::string& sessionId, const std::string& action,
                    std::vector<XmlElement> children);
    void answerIq(const XmlElement& iq, bool ok);
    // Opens the call's socket and describes it: the content of a session-initiate or -accept.
    std::optional<XmlElement> offer(const std::string& sessionId, Peer& peer);
    // Starts the sound towards the other side's best candidate of the content.
    void connectMedia(const std::string& sessionId, Peer& peer, const XmlElement& jingle);
    std::string accountOf(const std::string& address) const;
    std::string addressOf(const std::string& account) const;

    XmppChatService& chat_;
    std::map<std::string, Peer> peers_;
    std::shared_ptr<Watcher> watcher_;
};

}  // namespace chat
