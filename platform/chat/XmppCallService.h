#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/chat/CallService.h"
#include "platform/chat/JingleRtpContent.h"

namespace media {
class SecureAudioSession;
}

namespace chat {

class XmlElement;
class XmppChatService;

// Voice calls over the chat service's XMPP connection, as standard clients make them. A call
// rings with Jingle Message Initiation (XEP-0353): a proposal to the other account's devices,
// which say they ring; the device that answers tells the caller to proceed and the account's
// other devices that it took the call, one that declines tells both; the caller may withdraw.
// Then a Jingle session (XEP-0166) carries RTP audio (XEP-0167, Opus) over ICE-UDP (XEP-0176)
// with host, server-reflexive and relayed candidates, always encrypted with DTLS-SRTP
// (XEP-0320); STUN and TURN servers come from the chat server (XEP-0215). The chat service
// must outlive this one.
class XmppCallService : public CallService {
  public:
    static constexpr const char* kJingleNs = JingleRtpContent::kJingleNs;
    static constexpr const char* kMessageNs = "urn:xmpp:jingle-message:0";
    // What service discovery says this client does for calls.
    static const std::vector<std::string>& features();

    explicit XmppCallService(XmppChatService& chat);
    ~XmppCallService() override;
    std::string account() const override;

    // Only relayed candidates, through the TURN server (as behind a symmetric NAT; nothing of
    // this machine's addresses reaches the other side).
    void setRelayOnly(bool relayOnly) { relayOnly_ = relayOnly; }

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
        bool jingle = false;       // a Jingle session exists (after session-initiate)
        JingleRtpContent content;  // this side's, named as the offer named it
        std::unique_ptr<media::SecureAudioSession> media;
        // The chat server's STUN and TURN servers, asked for when the call starts.
        std::optional<std::vector<media::IceServer>> servers;
        bool mediaWaits = false;             // the caller's offer waits for the servers
        std::optional<XmlElement> initiate;  // a session-initiate that waits for them
        std::string failure;                 // the Jingle condition a failure ends the session with
    };
    class Watcher;

    bool onStanza(const XmlElement& stanza);
    bool onSignal(const XmlElement& message);
    void onOwnSignal(const std::string& id, const std::string& signal);
    bool onJingle(const XmlElement& iq);
    // Whether carbons copy a message to this account's other devices.
    enum class Copies { None, OwnDevices };
    void sendMessage(const std::string& to, XmlElement payload, Copies copies = Copies::None);
    void sendSignal(const std::string& to, const char* name, const std::string& sessionId, Copies copies,
                    std::optional<XmlElement> reason = std::nullopt);
    void sendJingle(const std::string& sessionId, const std::string& action,
                    std::vector<XmlElement> children);
    void answerIq(const XmlElement& iq, bool ok);
    void askServers(const std::string& sessionId);
    void serversKnown(const std::string& sessionId);
    // Makes the call's encrypted sound; false when it cannot (the call has failed then).
    bool makeMedia(const std::string& sessionId, Peer& peer);
    void offer(const std::string& sessionId);
    void answer(const std::string& sessionId, const XmlElement& jingle);
    void fail(const std::string& sessionId, const std::string& condition, const std::string& why);
    std::string accountOf(const std::string& address) const;
    std::string addressOf(const std::string& account) const;

    XmppChatService& chat_;
    std::map<std::string, Peer> peers_;
    std::shared_ptr<Watcher> watcher_;
    bool relayOnly_ = false;
};

}  // namespace chat
