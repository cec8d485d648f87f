#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/chat/ChatError.h"
#include "platform/chat/ChatServerConfig.h"
#include "platform/chat/StreamManagement.h"
#include "platform/chat/XmlElement.h"
#include "platform/chat/XmlStanzaReader.h"

class QObject;
class QSslSocket;
class QTimer;

namespace chat {

class ScramClient;

// One XMPP client connection on the Qt event loop: TCP, STARTTLS, SASL (SCRAM-SHA-256,
// SCRAM-SHA-1, or PLAIN only over TLS, or to a loopback host when the configuration allows it
// for a test), resource binding or the
// resumption of an earlier session (stream management), then stanzas and requests until it
// closes. With stream management every stanza sent is kept until the server acknowledges it.
// Handlers run on the main thread from socket events; a handler may stop the client but must
// not destroy it (destroy it later, from the event loop).
class XmppClient {
  public:
    static constexpr const char* kClientNs = chat::kClientNs;

    struct Handlers {
        // Logged in and bound (resumed: the earlier session goes on, with what the server
        // kept for it); the full address of this connection.
        std::function<void(const std::string& jid, bool resumed)> ready;
        // The server acknowledged a stanza we sent (stream management).
        std::function<void(const XmlElement& stanza)> acknowledged;
        // The attempt failed (wasReady false) or the open session ended (wasReady true).
        // Not called after stop().
        std::function<void(const ChatError& error, bool wasReady)> closed;
        // A message, a presence, or a request (iq get/set) from the server. Answers whether
        // it was handled; an unhandled request is answered "service-unavailable".
        std::function<bool(const XmlElement& stanza)> stanza;
    };
    using IqCallback = std::function<void(const XmlElement& reply, const std::optional<ChatError>& error)>;

    XmppClient(ChatServerConfig config, Handlers handlers);
    ~XmppClient();
    XmppClient(const XmppClient&) = delete;
    XmppClient& operator=(const XmppClient&) = delete;

    // `session` holds stream management across connections: one that can be resumed is.
    void start(const std::string& account, const std::string& password,
               std::shared_ptr<StreamManagement> session = nullptr);
    // Ends the stream politely and closes; no handler is called any more. Requests still
    // waiting fail with 1013, unless their owner is going away (tellPending false).
    void stop(bool tellPending = true);
    bool isReady() const { return phase_ == Phase::Ready; }
    // Whether the server acknowledges our stanzas on this connection (stream management).
    bool acknowledges() const { return smOffered_; }
    // Stream management has the server keep a copy of every stanza it sends us until we
    // acknowledge it. A new session about to page through archives, which keep those messages
    // anyway, asks for it later: with its first message, or at manageStream().
    void manageStreamLater() { streamLater_ = true; }
    void manageStream();
    // Requests sent and not yet answered.
    bool hasPendingRequests() const { return !pending_.empty(); }
    // The outstanding requests' namespaces and addressees, for a test's message.
    std::string pendingRequests() const;
    const std::string& jid() const { return jid_; }
    std::string bareJid() const { return account_ + "@" + config_.domain; }

    void send(const XmlElement& stanza);
    // Sends an iq with a fresh id, at once; the callback gets the result, or the error: 1014
    // when the server answered with an error (its condition as description), 1004 past the
    // request time-out, 1003 when the connection went first. Answers the request's id.
    std::string sendIq(XmlElement iq, IqCallback done);
    // The server is still answering a request (a query whose results come as stanzas of their
    // own before the reply): its time-out starts again. So it does while the server, in its
    // acknowledgements, is still working through what we sent before the request.
    void stillAnswering(const std::string& requestId);

  private:
    enum class Phase { Idle, Negotiating, Ready, Closed };
    struct Pending {
        IqCallback done;
        std::string to;
        // The query's namespace, to name what is outstanding.
        std::string what;
        QTimer* timer;
        // The request's number among our counted stanzas (stream management), 0 uncounted.
        std::uint32_t sentAs = 0;
    };

    void onConnected();
    void trace(const std::string& step) const;
    void onReadyRead();
    void onSocketError();
    void onEncrypted();
    void handle(const XmlStanzaReader::Event& event);
    void handleNegotiation(const XmlElement& element);
    void handleFeatures(const XmlElement& features);
    void authenticate(const XmlElement* mechanisms);
    void bind(bool sessionRequired);
    void handleStanza(const XmlElement& stanza);
    bool handleStreamManagement(const XmlElement& element);
    void becomeReady(bool resumed);
    void enableStreamManagement();
    void ping();
    bool handleReply(const XmlElement& iq);
    void openStream();
    void write(const QByteArray& bytes);
    bool isLoopbackHost() const;
    // Ends everything: pending requests fail, the socket closes, `closed` is told.
    void finish(const ChatError& error);

    ChatServerConfig config_;
    Handlers handlers_;
    std::unique_ptr<QObject> context_;
    std::unique_ptr<QSslSocket> socket_;
    QTimer* connectTimer_ = nullptr;
    QTimer* keepAliveTimer_ = nullptr;
    XmlStanzaReader reader_;
    // Inside onReadyRead, and whether the socket said meanwhile that more has come.
    bool reading_ = false;
    bool readAgain_ = false;
    Phase phase_ = Phase::Idle;
    bool encrypted_ = false;
    bool authenticated_ = false;
    std::string tlsProblem_;
    std::string account_;
    std::string password_;
    std::string mechanism_;
    std::unique_ptr<ScramClient> scram_;
    std::string jid_;
    std::map<std::string, Pending> pending_;
    // Since start(), for the developer's trace of the login's steps.
    QElapsedTimer started_;
    std::shared_ptr<StreamManagement> session_;
    bool smOffered_ = false;
    bool smAsked_ = false;  // on this connection
    bool streamLater_ = false;
    unsigned long nextId_ = 0;
};

}  // namespace chat
