/*
 * Runs one client connection to an XMPP server over a QSslSocket, from connecting to closing.
 * Negotiation goes through TLS, login and then either resuming an earlier stream-managed session
 * or binding a new one; after that, stanzas pass between the server and the caller's handlers.
 * Incoming bytes go from onReadyRead() through the reader to handle(), which picks the negotiation
 * or the stanza path by phase_. Requests sent with sendIq() wait in pending_ under their id until
 * a reply, a timeout or the end of the connection takes them out. A connection ends either in
 * finish(), which reports to the closed handler, or in stop(), which does not.
 */
#include "platform/chat/XmppClient.h"

#include <QHostAddress>
#include <QObject>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTimer>

#include "platform/chat/ScramClient.h"
#include "platform/core/Log.h"

namespace chat {

namespace {

const std::string kStreamsNs = "http://etherx.jabber.org/streams";
const std::string kTlsNs = "urn:ietf:params:xml:ns:xmpp-tls";
const std::string kSaslNs = "urn:ietf:params:xml:ns:xmpp-sasl";
const std::string kBindNs = "urn:ietf:params:xml:ns:xmpp-bind";
const std::string kSessionNs = "urn:ietf:params:xml:ns:xmpp-session";
const std::string kStanzasNs = "urn:ietf:params:xml:ns:xmpp-stanzas";
const std::string kPingNs = "urn:xmpp:ping";

// The name of the first child that states a condition (SASL failure, stream or stanza error).
std::string conditionOf(const XmlElement& element) {
    for (const auto& child : element.children()) {
        if (child.name() != "text") return child.name();
    }
    return "undefined-condition";
}

// Appends the server's own words when it sent some: "The account is disabled." with the text "Ask
// the office" becomes "The account is disabled. (Ask the office)".
std::string withServerText(std::string description, const XmlElement& element) {
    auto text = element.childText("text");
    if (!text.empty()) description += " (" + text + ")";
    return description;
}

ChatError saslFailure(const XmlElement& failure) {
    auto condition = conditionOf(failure);
    if (condition == "not-authorized") {
        return {ChatError::ServerRefused, withServerText("Wrong account name or password.", failure)};
    }
    if (condition == "account-disabled") {
        return {ChatError::ServerRefused, withServerText("The account is disabled.", failure)};
    }
    if (condition == "credentials-expired") {
        return {ChatError::ServerRefused, withServerText("The password has expired.", failure)};
    }
    if (condition == "encryption-required") {
        return {ChatError::InsecureConnection,
                withServerText("The server requires an encrypted connection.", failure)};
    }
    return {ChatError::ServerRefused,
            withServerText("The server refused the login: " + condition + ".", failure)};
}

// Maps the condition that ended the stream to an error code, which is what tells the closed
// handler a login elsewhere (SessionEnded) from a server going down (ServerNotReachable).
// Conditions without a case of their own become ProtocolError with the condition's name in the
// text.
ChatError streamError(const XmlElement& error) {
    auto condition = conditionOf(error);
    if (condition == "conflict") {
        return {ChatError::SessionEnded, "The account logged in elsewhere."};
    }
    if (condition == "host-unknown") {
        return {ChatError::ServerRefused, withServerText("The server does not serve this domain.", error)};
    }
    if (condition == "system-shutdown") {
        return {ChatError::ServerNotReachable, "The chat server is shutting down."};
    }
    return {ChatError::ProtocolError,
            withServerText("The server ended the stream: " + condition + ".", error)};
}

}  // namespace

XmppClient::XmppClient(ChatServerConfig config, Handlers handlers)
    : config_(std::move(config)), handlers_(std::move(handlers)), context_(std::make_unique<QObject>()) {}

// The signals are cut before abort(), because aborting makes the socket report a disconnect, and
// that would call finish() on an object being destroyed. Callbacks still in pending_ are not
// called here; stop() or finish() has to come first if they must hear.
XmppClient::~XmppClient() {
    if (socket_) {
        QObject::disconnect(socket_.get(), nullptr, context_.get(), nullptr);
        socket_->abort();
    }
}

bool XmppClient::isLoopbackHost() const {
    if (config_.host == "localhost") return true;
    QHostAddress address(QString::fromStdString(config_.host));
    return !address.isNull() && address.isLoopback();
}

// Begins the connection; the outcome comes later through the ready or closed handler. Passing the
// session object of an earlier connection is what makes resuming possible, since it carries the
// counts and the unacknowledged stanzas across. Without one, a fresh session is made, so session_
// is set from here on.
void XmppClient::start(const std::string& account, const std::string& password,
                       std::shared_ptr<StreamManagement> session) {
    account_ = account;
    password_ = password;
    session_ = session ? std::move(session) : std::make_shared<StreamManagement>();
    phase_ = Phase::Negotiating;
    started_.start();
    trace("connecting to " + config_.host + ":" + std::to_string(config_.port) + " as " + account);
    if (config_.tls == ChatServerConfig::Tls::Disabled && !isLoopbackHost()) {
        // Deliver from the event loop like every other outcome.
        QTimer::singleShot(0, context_.get(), [this] {
            finish({ChatError::InsecureConnection,
                    "Encryption may only be switched off for a loopback server."});
        });
        // No socket exists on this path although the phase is Negotiating, which is why write(),
        // stop() and finish() test socket_ before using it.
        return;
    }
    socket_ = std::make_unique<QSslSocket>();
    auto* socket = socket_.get();
    auto* ctx = context_.get();
    QObject::connect(socket, &QSslSocket::connected, ctx, [this] { onConnected(); });
    QObject::connect(socket, &QSslSocket::readyRead, ctx, [this] { onReadyRead(); });
    QObject::connect(socket, &QSslSocket::encrypted, ctx, [this] { onEncrypted(); });
    QObject::connect(socket, &QSslSocket::errorOccurred, ctx, [this] { onSocketError(); });
    // Only collects the reasons, joined as "first; second". The errors are not ignored, so Qt
    // fails the handshake, and onSocketError() then uses this text in place of the socket's more
    // general one.
    QObject::connect(socket, &QSslSocket::sslErrors, ctx, [this](const QList<QSslError>& errors) {
        tlsProblem_.clear();
        for (const auto& e : errors)
            tlsProblem_ += (tlsProblem_.empty() ? "" : "; ") + e.errorString().toStdString();
    });
    // A lost connection may show up as an error, a disconnect or both. The first to arrive reaches
    // finish(), which cuts the socket's signals, so the closed handler hears of it once.
    QObject::connect(socket, &QSslSocket::disconnected, ctx, [this] {
        if (phase_ == Phase::Closed) return;
        finish({ChatError::ServerNotReachable, phase_ == Phase::Ready
                                                   ? "The connection to the chat server was lost."
                                                   : "The chat server closed the connection."});
    });
    // One deadline covers connecting, encryption, login and binding together; becomeReady() stops
    // it. The keep-alive timer is only created here and starts running once the connection is
    // ready.
    connectTimer_ = new QTimer(ctx);
    connectTimer_->setSingleShot(true);
    QObject::connect(connectTimer_, &QTimer::timeout, ctx, [this] {
        finish({ChatError::ServerTimeout, "The chat server did not answer in time."});
    });
    connectTimer_->start(config_.connectTimeout);
    keepAliveTimer_ = new QTimer(ctx);
    QObject::connect(keepAliveTimer_, &QTimer::timeout, ctx, [this] { ping(); });
    socket->connectToHost(QString::fromStdString(config_.host), static_cast<quint16>(config_.port));
}

// Ends the connection at the caller's wish, so the closed handler is not called. With tellPending
// the waiting callbacks get SessionEnded; without it they are dropped unheard.
void XmppClient::stop(bool tellPending) {
    if (phase_ == Phase::Closed || phase_ == Phase::Idle) {
        phase_ = Phase::Closed;
        return;
    }
    bool streamOpen = socket_ && socket_->state() == QAbstractSocket::ConnectedState;
    if (streamOpen && phase_ == Phase::Ready) {
        // Has to go out before phase_ becomes Closed, because send() discards everything from then
        // on.
        send(XmlElement("presence", kClientNs).setAttribute("type", "unavailable"));
    }
    if (streamOpen) write("</stream:stream>");
    phase_ = Phase::Closed;
    if (connectTimer_) connectTimer_->stop();
    if (keepAliveTimer_) keepAliveTimer_->stop();
    auto pending = std::move(pending_);
    pending_.clear();
    for (auto& [id, p] : pending) delete p.timer;
    if (socket_) {
        QObject::disconnect(socket_.get(), nullptr, context_.get(), nullptr);
        socket_->disconnectFromHost();  // sends what is queued, then closes
    }
    // Callbacks run last and from a local copy: by now the phase is Closed and pending_ is empty,
    // so a callback that sends another request gets the "Not connected" answer and cannot disturb
    // this loop.
    for (auto& [id, p] : pending) {
        if (p.done && tellPending) {
            p.done({}, ChatError(ChatError::SessionEnded, "Logged off before the server answered."));
        }
    }
}

void XmppClient::write(const QByteArray& bytes) {
    if (socket_) socket_->write(bytes);
}

// Writes a stanza and, once the connection is ready, records it in the session for
// acknowledgement. What is sent during negotiation (login elements, the bind request) is written
// but not recorded. Outside an open connection the stanza is silently dropped.
void XmppClient::send(const XmlElement& stanza) {
    if (phase_ == Phase::Closed || phase_ == Phase::Idle) return;
    // A message waits for the server's count: the stream is managed from before it.
    if (streamLater_ && phase_ == Phase::Ready && stanza.name() == "message") manageStream();
    write(QByteArray::fromStdString(stanza.toXml(kClientNs)));
    if (phase_ != Phase::Ready) return;
    session_->sent(stanza);
    // A message is worth knowing about at once: ask the server to count.
    if (session_->isEnabled() && stanza.name() == "message") write("<r xmlns='urn:xmpp:sm:3'/>");
}

// Sends a request under a fresh id ("q1", "q2" and so on) and returns that id, or an empty string
// when not connected. In that case the callback still gets its error, but from the event loop and
// not inside this call.
std::string XmppClient::sendIq(XmlElement iq, IqCallback done) {
    if (phase_ == Phase::Closed || phase_ == Phase::Idle) {
        QTimer::singleShot(0, context_.get(), [done] {
            if (done) done({}, ChatError(ChatError::ServerNotReachable, "Not connected to the chat server."));
        });
        return {};
    }
    auto id = "q" + std::to_string(++nextId_);
    iq.setAttribute("id", id);
    auto* timer = new QTimer(context_.get());
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, context_.get(), [this, id] {
        auto it = pending_.find(id);
        if (it == pending_.end()) return;
        // The entry is removed before the callback runs, so the callback may send requests or
        // close the connection. The timer is in the middle of its own signal here, hence
        // deleteLater() and not delete. A reply that comes after this finds no entry and is
        // swallowed by handleReply().
        auto callback = std::move(it->second.done);
        it->second.timer->deleteLater();
        pending_.erase(it);
        if (callback)
            callback({}, ChatError(ChatError::ServerTimeout, "The chat server did not answer in time."));
    });
    timer->start(config_.requestTimeout);
    const std::string what = iq.children().empty() ? std::string() : iq.children().front().attribute("xmlns");
    auto& pending = pending_[id] = Pending{std::move(done), iq.attribute("to"), what, timer};
    const auto counted = session_->sentCount();
    send(iq);
    // Remembers the request's place in the session's count. If the count went from 7 to 8, sentAs
    // is 8: while the server has acknowledged only up to 6, each acknowledgement that takes in new
    // stanzas restarts this request's timer, and once 8 is acknowledged the timer runs on. This
    // must precede the flush, which can bring in the reply and erase the entry that the reference
    // points to.
    if (session_->sentCount() != counted) pending.sentAs = session_->sentCount();
    // Out now, not once the event loop comes round: the caller may go on working meanwhile (an
    // archive's page is stored while the server reads the next).
    if (socket_) socket_->flush();
    return id;
}

std::string XmppClient::pendingRequests() const {
    std::string list;
    for (const auto& [id, pending] : pending_) {
        if (!list.empty()) list += ", ";
        list += (pending.what.empty() ? std::string("iq") : pending.what) +
                (pending.to.empty() ? std::string() : " to " + pending.to);
    }
    return list;
}

// Gives a request its full timeout again, for a caller that sees the answer arriving in parts. An
// id already answered or timed out is ignored.
void XmppClient::stillAnswering(const std::string& requestId) {
    auto it = pending_.find(requestId);
    if (it != pending_.end()) it->second.timer->start(config_.requestTimeout);
}

// Opens the stream element and leaves it open, since stanzas are its children for as long as the
// stream lasts. It is sent anew after connecting, after encryption and after login, and the server
// answers each with a new list of features.
void XmppClient::openStream() {
    write(
        "<?xml version='1.0'?><stream:stream xmlns='jabber:client' "
        "xmlns:stream='http://etherx.jabber.org/streams' to='" +
        QByteArray::fromStdString(XmlElement::escapeAttribute(config_.domain)) +
        "' version='1.0' xml:lang='en'>");
}

void XmppClient::trace(const std::string& step) const {
    if (core::tracesEnabled())
        core::traceLog("chat: " + std::to_string(started_.isValid() ? started_.elapsed() : 0) + " ms " +
                       step);
}

void XmppClient::onConnected() {
    trace("connected");
    // Each request is small and waits for its answer (an archive's next page above all): it
    // goes at once rather than waiting for the acknowledgement of what went before.
    socket_->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    openStream();
}

// What was learnt in plaintext does not carry over: the reader starts again and the server lists
// its features afresh, now with encrypted_ set so that handleFeatures() goes on to the login.
void XmppClient::onEncrypted() {
    trace("encrypted");
    encrypted_ = true;
    reader_.restart();
    openStream();
}

void XmppClient::onSocketError() {
    if (phase_ == Phase::Closed) return;
    auto error = socket_->error();
    auto text = socket_->errorString().toStdString();
    // Failures of the TLS layer are reported as InsecureConnection, apart from an unreachable
    // server, so that the receiver can tell a certificate problem from a network one.
    if (error == QAbstractSocket::SslHandshakeFailedError ||
        error == QAbstractSocket::SslInvalidUserDataError || error == QAbstractSocket::SslInternalError) {
        finish({ChatError::InsecureConnection,
                "No secure connection to the chat server: " + (tlsProblem_.empty() ? text : tlsProblem_)});
        return;
    }
    if (phase_ == Phase::Ready) {
        finish({ChatError::ServerNotReachable, "The connection to the chat server was lost: " + text});
    } else {
        finish({ChatError::ServerNotReachable, "Cannot connect to the chat server: " + text});
    }
}

void XmppClient::onReadyRead() {
    // A handler that sends flushes the TLS socket, which may read what came next and say so at
    // once. That is read here once the stanzas before it are handled, never between them: an
    // archive's results handled after the reply that ends their query would be lost.
    if (reading_) {
        readAgain_ = true;
        return;
    }
    reading_ = true;
    // Clears reading_ on every way out of this method. Left set, it would make each later call
    // return early and the connection would go deaf.
    struct Finished {
        bool& reading;
        ~Finished() { reading = false; }
    } finished{reading_};
    auto* socket = socket_.get();
    do {
        // Cleared before reading, not after handling: a notice that arrives while the events are
        // handled must survive until the loop's test, or its bytes would lie in the socket until
        // the server sent more.
        readAgain_ = false;
        if (phase_ == Phase::Closed || !socket || socket_.get() != socket) return;
        auto generation = reader_.generation();
        auto events = reader_.feed(socket->readAll());
        for (const auto& event : events) {
            handle(event);
            if (phase_ == Phase::Closed) return;
            // A stream restarted (STARTTLS, SASL) begins with the server's next bytes: whatever
            // came behind <proceed/> in the same read was plaintext and must not pass as encrypted.
            if (reader_.generation() != generation) break;
        }
    } while (readAgain_);
}

void XmppClient::handle(const XmlStanzaReader::Event& event) {
    using Kind = XmlStanzaReader::Event::Kind;
    switch (event.kind) {
        case Kind::StreamOpened:
            break;
        case Kind::Error:
            if (event.code == ChatError::ProtocolError || event.code == 0) {
                finish({ChatError::ProtocolError, "The chat server sent malformed data: " + event.error});
            } else {
                finish({event.code, "The chat server sent " + event.error + "; the connection was closed."});
            }
            break;
        case Kind::Dropped:
            // Negotiation cannot go on without what was dropped.
            if (phase_ != Phase::Ready) {
                finish({event.code, "The chat server sent " + event.error + "; the connection was closed."});
                break;
            }
            core::debugLog("chat: dropped what the server sent, " + event.error + ": " +
                           event.element.toXml());
            // The server counts it as sent; so it counts as handled.
            if (phase_ == Phase::Ready && session_->isEnabled() && StreamManagement::isStanza(event.element))
                session_->handled();
            break;
        case Kind::StreamClosed:
            write("</stream:stream>");
            finish({ChatError::ServerNotReachable, "The chat server closed the connection."});
            break;
        case Kind::Element:
            if (event.element.is("error", kStreamsNs)) {
                finish(streamError(event.element));
            } else if (phase_ == Phase::Ready) {
                handleStanza(event.element);
            } else {
                handleNegotiation(event.element);
            }
            break;
    }
}

void XmppClient::handleNegotiation(const XmlElement& element) {
    if (element.is("features", kStreamsNs)) {
        handleFeatures(element);
    } else if (element.is("proceed", kTlsNs)) {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        if (!config_.caCertificatesFile.empty() &&
            !tls.addCaCertificates(QString::fromStdString(config_.caCertificatesFile), QSsl::Pem)) {
            finish({ChatError::InsecureConnection,
                    "Cannot read the trusted certificates " + config_.caCertificatesFile});
            return;
        }
        socket_->setSslConfiguration(tls);
        // The certificate has to name the account's domain, not the host connected to, as the two
        // may differ. Checking against the host would accept a server that cannot prove it speaks
        // for the domain.
        socket_->setPeerVerifyName(QString::fromStdString(config_.domain));
        trace("starting encryption");
        // Moves the reader to a new generation, which makes onReadyRead() discard the events left
        // over from the same read.
        reader_.restart();
        socket_->startClientEncryption();
    } else if (element.is("failure", kTlsNs)) {
        finish({ChatError::InsecureConnection, "The chat server could not start encryption."});
    } else if (element.is("challenge", kSaslNs) && scram_) {
        std::string problem;
        auto answer =
            scram_->respond(QByteArray::fromBase64(QByteArray::fromStdString(element.text())), &problem);
        if (!answer) {
            finish({ChatError::ProtocolError, "Login failed: " + problem});
            return;
        }
        send(XmlElement("response", kSaslNs).setText(answer->toBase64().toStdString()));
    } else if (element.is("success", kSaslNs)) {
        std::string problem;
        // In SCRAM the server proves in its last message that it knows the account's credentials
        // too. A proof that fails ends the connection before the login counts as done.
        if (scram_ && !scram_->verifyServerFinal(
                          QByteArray::fromBase64(QByteArray::fromStdString(element.text())), &problem)) {
            finish({ChatError::InsecureConnection, "Login failed: " + problem});
            return;
        }
        trace("authenticated");
        authenticated_ = true;
        scram_.reset();
        reader_.restart();
        openStream();
    } else if (element.is("failure", kSaslNs)) {
        finish(saslFailure(element));
    } else if (element.xmlns() == StreamManagement::kNs) {
        handleStreamManagement(element);
    } else if (element.name() == "iq") {
        handleReply(element);
    }
}

// Called once for each stream opened, and the flags tell which step is due: encryption first, then
// login, then resuming or binding. Without an offer of STARTTLS, or with encryption switched off,
// only a loopback host gets past the first step, and not even that when encryption is required.
void XmppClient::handleFeatures(const XmlElement& features) {
    if (core::tracesEnabled()) {
        std::string names;
        for (const auto& feature : features.children()) names += " " + feature.name();
        trace("features:" + names);
    }
    if (!encrypted_) {
        bool offered = features.child("starttls", kTlsNs) != nullptr;
        if (offered && config_.tls != ChatServerConfig::Tls::Disabled) {
            send(XmlElement("starttls", kTlsNs));
            return;
        }
        if (config_.tls == ChatServerConfig::Tls::Required) {
            finish({ChatError::InsecureConnection, "The chat server offers no encryption."});
            return;
        }
        if (!isLoopbackHost()) {
            finish({ChatError::InsecureConnection,
                    "Only a loopback chat server may be used without encryption."});
            return;
        }
    }
    if (!authenticated_) {
        authenticate(features.child("mechanisms", kSaslNs));
        return;
    }
    smOffered_ = features.child("sm", StreamManagement::kNs) != nullptr;
    smAsked_ = false;
    if (smOffered_ && session_->canResume()) {
        // The earlier session may still be there, with what it kept for us.
        XmlElement resume("resume", StreamManagement::kNs);
        // Tells the server how many of its stanzas we have handled, so that it can send the rest
        // again: with 12 handled, h is "12" and its 13th comes next. The answer, "resumed" or
        // "failed", is taken in handleStreamManagement().
        resume.setAttribute("h", std::to_string(session_->inbound())).setAttribute("previd", session_->id());
        trace("resuming the earlier session");
        send(resume);
        return;
    }
    session_->reset();
    auto* session = features.child("session", kSessionNs);
    bool sessionRequired = session && !session->child("optional");
    if (!features.child("bind", kBindNs)) {
        finish({ChatError::ProtocolError, "The chat server offers no resource binding."});
        return;
    }
    bind(sessionRequired);
}

// Picks the strongest method on offer, SCRAM-SHA-256 before SCRAM-SHA-1 before PLAIN, comparing
// whole names. PLAIN hands the password itself to the server, so it needs encryption, or a
// loopback host together with the setting that allows it. A missing list of mechanisms counts as
// no offer and ends the connection.
void XmppClient::authenticate(const XmlElement* mechanisms) {
    auto offers = [&](const std::string& name) {
        if (!mechanisms) return false;
        for (const auto& m : mechanisms->children()) {
            if (m.name() == "mechanism" && m.text() == name) return true;
        }
        return false;
    };
    XmlElement auth("auth", kSaslNs);
    if (offers("SCRAM-SHA-256") || offers("SCRAM-SHA-1")) {
        auto algorithm = offers("SCRAM-SHA-256") ? QCryptographicHash::Sha256 : QCryptographicHash::Sha1;
        scram_ = std::make_unique<ScramClient>(algorithm, account_, password_);
        auth.setAttribute("mechanism", scram_->mechanismName());
        auth.setText(scram_->initialResponse().toBase64().toStdString());
    } else if (offers("PLAIN") && (encrypted_ || (isLoopbackHost() && config_.allowPlainWithoutTls))) {
        auth.setAttribute("mechanism", "PLAIN");
        // PLAIN joins an empty authorization identity, the account and the password with NUL
        // bytes: "ann" and "pw" make 7 bytes. The first NUL is built with a length because a
        // string made from the literal "\0" would be empty.
        auth.setText(QByteArray::fromStdString(std::string(1, '\0') + account_ + '\0' + password_)
                         .toBase64()
                         .toStdString());
    } else {
        finish({ChatError::InsecureConnection,
                "The chat server offers no login method that keeps the password safe."});
        return;
    }
    mechanism_ = auth.attribute("mechanism");
    trace("authenticating with " + mechanism_);
    send(auth);
}

void XmppClient::bind(bool sessionRequired) {
    trace("binding " + config_.resource);
    XmlElement iq("iq", kClientNs);
    iq.setAttribute("type", "set");
    iq.addChild(XmlElement("bind", kBindNs))
        .addChild(XmlElement("resource", kBindNs))
        .setText(config_.resource);
    sendIq(std::move(iq),
           [this, sessionRequired](const XmlElement& reply, const std::optional<ChatError>& error) {
               if (error) {
                   finish({ChatError::ServerRefused,
                           "The chat server refused the connection: " + error->description});
                   return;
               }
               auto* bound = reply.child("bind", kBindNs);
               jid_ = bound ? bound->childText("jid", kBindNs) : std::string();
               // If the reply names no address, the one asked for is assumed. jid_ must be filled,
               // since handleReply() compares senders with it and the session keeps it for
               // resuming.
               if (jid_.empty()) jid_ = bareJid() + "/" + config_.resource;
               if (!sessionRequired) {
                   becomeReady(false);
                   return;
               }
               XmlElement session("iq", kClientNs);
               session.setAttribute("type", "set").addChild(XmlElement("session", kSessionNs));
               sendIq(std::move(session), [this](const XmlElement&, const std::optional<ChatError>& error) {
                   if (error) {
                       finish({ChatError::ServerRefused,
                               "The chat server refused the session: " + error->description});
                       return;
                   }
                   becomeReady(false);
               });
           });
}

// The phase is set before manageStream(), which does nothing in any other phase, and the ready
// handler comes last so that it can send at once. On a new session the address is stored in
// session_, because a resumed connection binds nothing and reads it back from there.
void XmppClient::becomeReady(bool resumed) {
    trace(resumed ? "ready (resumed)" : "ready");
    connectTimer_->stop();
    if (config_.keepAliveInterval.count() > 0) keepAliveTimer_->start(config_.keepAliveInterval);
    phase_ = Phase::Ready;
    if (resumed) {
        streamLater_ = false;  // the resumed session is managed already
        smAsked_ = true;
    } else {
        session_->setJid(jid_);
        if (!streamLater_) manageStream();
    }
    if (handlers_.ready) handlers_.ready(jid_, resumed);
}

// Asks for stream management at most once per connection, however often it is called: smAsked_
// stays set even when the server answers "failed". Calling it before the connection is ready only
// lifts the delay, and becomeReady() then asks.
void XmppClient::manageStream() {
    streamLater_ = false;
    if (phase_ == Phase::Ready && smOffered_ && !smAsked_) enableStreamManagement();
}

void XmppClient::enableStreamManagement() {
    smAsked_ = true;
    // Our count starts with this request; the server's with its answer.
    session_->started();
    write("<enable xmlns='urn:xmpp:sm:3' resume='true'/>");
}

bool XmppClient::handleStreamManagement(const XmlElement& element) {
    if (element.xmlns() != StreamManagement::kNs) return false;
    const auto& name = element.name();
    if (name == "r") {
        write(QByteArray("<a xmlns='urn:xmpp:sm:3' h='") + QByteArray::number(session_->inbound()) + "'/>");
    } else if (name == "a" || name == "resumed") {
        bool ok = false;
        // A missing, negative or non-numeric h leaves ok false and is treated like a count the
        // session rejects. Going on with a wrong count would mark stanzas as delivered that the
        // server may not have.
        auto h = QByteArray::fromStdString(element.attribute("h")).toUInt(&ok);
        std::vector<XmlElement> acknowledged;
        if (!ok || !session_->acknowledge(h, &acknowledged)) {
            finish({ChatError::ProtocolError, "The chat server acknowledged stanzas it was never sent."});
            return true;
        }
        if (!acknowledged.empty()) {
            // The server handles our stanzas in order: one that is busy with what we sent
            // before a request (a flood of receipts, say) is not ignoring the request.
            for (auto& [id, pending] : pending_)
                if (pending.sentAs > session_->acknowledged()) pending.timer->start(config_.requestTimeout);
        }
        for (const auto& stanza : acknowledged) {
            if (handlers_.acknowledged) handlers_.acknowledged(stanza);
            // The handler may close the connection; the remaining acknowledgements are then not
            // reported.
            if (phase_ == Phase::Closed) return true;
        }
        if (name == "resumed") {
            // What the server had not taken goes again, in order.
            for (const auto& stanza : session_->unacknowledged())
                write(QByteArray::fromStdString(stanza.toXml(kClientNs)));
            if (!session_->unacknowledged().empty()) write("<r xmlns='urn:xmpp:sm:3'/>");
            jid_ = session_->jid();
            becomeReady(true);
        }
    } else if (name == "enabled") {
        session_->enabled(element.attribute("id"),
                          element.attribute("resume") == "true" || element.attribute("resume") == "1");
        // Messages sent while the answer was on its way asked for no count: ask now.
        if (!session_->unacknowledged().empty()) write("<r xmlns='urn:xmpp:sm:3'/>");
    } else if (name == "failed") {
        if (phase_ == Phase::Ready) {
            session_->reset();  // no stream management for this connection
        } else {
            // The session is gone: start a new one.
            session_->reset();
            bind(false);
        }
    }
    return true;
}

// Matches a reply to its request. False means the iq is itself a request and others should look at
// it; true means it is dealt with, even if it was only discarded for an unknown id.
bool XmppClient::handleReply(const XmlElement& iq) {
    auto type = iq.attribute("type");
    if (type != "result" && type != "error") return false;
    auto it = pending_.find(iq.attribute("id"));
    if (it == pending_.end()) return true;
    // A reply must come from whom the request went to; anything else is spoofed.
    auto from = iq.attribute("from");
    const auto& to = it->second.to;
    // A request without an addressee went to our own server, which may answer with no sender, our
    // bare or full address, or its domain. Otherwise the sender must equal the addressee, except
    // that an empty one stands for our own account. A mismatch leaves the request waiting, so the
    // true answer can still arrive.
    bool fromOk = to.empty() ? (from.empty() || from == bareJid() || from == jid_ || from == config_.domain)
                             : (from == to || (from.empty() && to == bareJid()));
    if (!fromOk) return true;
    auto callback = std::move(it->second.done);
    delete it->second.timer;
    // Removed before the callback runs, as the callback may send requests or end the connection,
    // and finish() would otherwise call it a second time.
    pending_.erase(it);
    if (!callback) return true;
    if (type == "result") {
        callback(iq, std::nullopt);
    } else {
        auto* error = iq.child("error");
        callback(iq, ChatError(ChatError::RequestFailed, "The chat server refused the request: " +
                                                             (error ? conditionOf(*error) : "error")));
    }
    return true;
}

// Finds a connection that died without the socket noticing. With a keep-alive interval of 60 s and
// a request timeout of 30 s, for example, silence is noticed after about 90 s at the latest.
void XmppClient::ping() {
    XmlElement iq("iq", kClientNs);
    iq.setAttribute("type", "get").addChild(XmlElement("ping", kPingNs));
    sendIq(std::move(iq), [this](const XmlElement&, const std::optional<ChatError>& error) {
        // An error answer still proves the server is there; silence does not.
        if (error && error->code == ChatError::ServerTimeout) {
            finish({ChatError::ServerNotReachable, "The chat server stopped answering."});
        }
    });
}

void XmppClient::handleStanza(const XmlElement& stanza) {
    if (handleStreamManagement(stanza)) return;
    // Counted before anything can return, so replies, pings and stanzas nobody handles are
    // included. The server counts them all, and a lower count from us would make it send stanzas
    // again after a resume.
    if (session_->isEnabled() && StreamManagement::isStanza(stanza)) session_->handled();
    if (stanza.name() == "iq" && handleReply(stanza)) return;
    if (stanza.name() == "iq" && stanza.attribute("type") == "get" && stanza.child("ping", kPingNs)) {
        XmlElement pong("iq", kClientNs);
        pong.setAttribute("type", "result").setAttribute("id", stanza.attribute("id"));
        if (stanza.hasAttribute("from")) pong.setAttribute("to", stanza.attribute("from"));
        send(pong);
        return;
    }
    bool handled = handlers_.stanza && handlers_.stanza(stanza);
    if (phase_ == Phase::Closed) return;
    auto type = stanza.attribute("type");
    // XMPP requires an answer to each get or set, so one that no handler took gets an error
    // instead of leaving the sender to wait. Results and errors get none, or two clients could
    // answer each other without end.
    if (!handled && stanza.name() == "iq" && (type == "get" || type == "set")) {
        XmlElement reply("iq", kClientNs);
        reply.setAttribute("type", "error").setAttribute("id", stanza.attribute("id"));
        if (stanza.hasAttribute("from")) reply.setAttribute("to", stanza.attribute("from"));
        reply.addChild(XmlElement("error", kClientNs))
            .setAttribute("type", "cancel")
            .addChild(XmlElement("service-unavailable", kStanzasNs));
        send(reply);
    }
}

// Ends the connection for a reason of its own or the server's. Only the first call counts: a
// callback failed below may call finish() again, as the bind one does, and returns at the phase
// test.
void XmppClient::finish(const ChatError& error) {
    if (phase_ == Phase::Closed) return;
    bool wasReady = phase_ == Phase::Ready;
    phase_ = Phase::Closed;
    if (connectTimer_) connectTimer_->stop();
    if (keepAliveTimer_) keepAliveTimer_->stop();
    auto pending = std::move(pending_);
    pending_.clear();
    if (socket_) {
        QObject::disconnect(socket_.get(), nullptr, context_.get(), nullptr);
        socket_->abort();
    }
    trace("closing");
    core::debugLog("chat: connection closed: " + error.description);
    for (auto& [id, p] : pending) {
        delete p.timer;
        if (p.done)
            p.done({}, ChatError(ChatError::ServerNotReachable, "The connection closed before the answer."));
    }
    // Comes after the waiting callbacks, so requests have failed before the owner hears of the
    // close. The handler must not destroy this object, because callers further up, onReadyRead()
    // among them, still use its members once this returns.
    if (handlers_.closed) handlers_.closed(error, wasReady);
}

}  // namespace chat
