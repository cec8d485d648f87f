/*
 * Holds one account's session with the chat server together, from login through lost connections
 * to log-off. asyncLogin and didRegister both go through connectAs, which builds a fresh link
 * whose handlers come back as onReady, onClosed and onStanza. onReady starts messaging through
 * afterConnect, while onClosed either ends the session or has a timer call connectAs again. link_
 * is null between connections and exists before it is ready, so requests from the app first pass
 * unavailable(). A link is given up through retireClient, which settles what hung on it; the
 * account, store and buddy list stay until endSession.
 */
#include "platform/chat/XmppChatService.h"

#include <QObject>
#include <QTimer>
#include <algorithm>

#include "platform/chat/AccountName.h"
#include "platform/chat/ChatSessionFile.h"
#include "platform/chat/ChatStoreSchema.h"
#include "platform/chat/XmppChatLink.h"
#include "platform/chat/XmppMessageCodec.h"
#include "platform/chat/XmppPayloads.h"
#include "platform/core/Log.h"

namespace chat {

namespace {

// What the service itself understands; services beside it add theirs.
XmppCapabilities baseCapabilities() {
    // The "+notify" entry asks the server to push changes of the bookmarks node to this client.
    // Without it takeBookmarkChange would not hear of rooms added or retracted during a session.
    return XmppCapabilities(
        "urn:parents:chat", {"client", "pc", "Parents"},
        {XmppCapabilities::kInfoNs, XmppCapabilities::kCapsNs, "http://jabber.org/protocol/muc",
         "jabber:x:oob", "urn:xmpp:ping", "urn:xmpp:receipts", "urn:xmpp:sid:0",
         std::string(XmppChatService::kBookmarksNs) + "+notify", XmppMessageCodec::kMarkersNs});
}

}  // namespace

XmppChatService::XmppChatService()
    : capabilities_(baseCapabilities()), context_(std::make_unique<QObject>()) {
    refetchTimer_ = std::make_unique<RetryTimer>(std::chrono::seconds(2), std::chrono::minutes(1),
                                                 [this] { refetchNow(); });
    // context_ owns this timer and is also the receiver of its connection, so destroying context_
    // ends both.
    reconnectTimer_ = new QTimer(context_.get());
    reconnectTimer_->setSingleShot(true);
    QObject::connect(reconnectTimer_, &QTimer::timeout, context_.get(), [this] {
        // Checked when the timer fires, because by then the session may have ended or another
        // connection may have been started.
        if (isLoggedIn() && !link_) connectAs(account_, password_);
    });
}

XmppChatService::~XmppChatService() {
    // Nothing may call back into a service that is going away.
    if (link_) link_->client.stop(false);
}

// Empty without a login. The resource is the configured one plus the device: "pc" with device
// "1a2b3c4d" gives "pc-1a2b3c4d". The jid is the client's own once it is ready, as the server has
// the last word on it, and the bare address until then.
core::Value XmppChatService::loginInfo() const {
    if (!isLoggedIn()) return {};
    const auto& server = serverConfig();
    return core::Value::dictionary(
        {{"username", account_},
         {"domain", server.domain},
         {"resource", device_.empty() ? server.resource : server.resource + "-" + device_},
         {"jid", link_ && link_->client.isReady() ? link_->client.jid() : account_ + "@" + server.domain}});
}

// Restores what the session file kept: the automatic login flag, the device name and the account.
// The file holds no password; an automatic login takes it from the configuration.
void XmppChatService::didRegister() {
    auto session = ChatSessionFile::read(storageFolder());
    autoLogin_ = session.autoLogin;
    device_ = session.device;
    if (device_.empty()) {
        // The installation's own name among the account's devices, so they do not push each
        // other off the server.
        device_ = newMessageId().substr(0, 8);
        // Written back at once, so the next start finds the same device name even if no login
        // happens in this run.
        ChatSessionFile::write({session.account, session.autoLogin, device_}, storageFolder());
    }
    if (!autoLogin_ || session.account.empty() || isLoggedIn() || pendingLogin_) return;
    if (serverConfig().password.empty() || AccountName::check(session.account)) {
        core::debugLog("chat: no automatic login for " + session.account +
                       ": no password configured or bad name");
        return;
    }
    std::optional<ChatError> error;
    std::shared_ptr<ChatStore> store = ChatStore::open(storePathFor(session.account), &error);
    if (!store) return;
    useStore(session.account, std::move(store));
    // The stored session counts as logged in at once, like the phone: the app may show the
    // local store while the connection is made.
    account_ = session.account;
    password_ = serverConfig().password;
    // Set before connecting, since onReady and onClosed read it to report the first outcome as
    // didAutoLogin. That comes in addition to the login state reported just below.
    autoLoginUnderway_ = true;
    reconnectDelay_ = serverConfig().reconnectFirstDelay;
    connectAs(account_, password_);
    deliver(
        [this] { observers().forEach([](ChatObserver& o) { o.didLoginStateChange(true, std::nullopt); }); });
}

// Changes neither account nor store: the request waits in pendingLogin_ until the server accepts
// it. The completion is then called from onReady, from onClosed on failure, or by asyncLogoff if
// that comes first.
void XmppChatService::asyncLogin(const std::string& username, const std::string& password,
                                 LoginCompletion done) {
    // Holds done by reference but copies it into the delivered call, which outlives this method.
    // It may therefore be used only before done is moved into pendingLogin_.
    auto refuse = [this, &done](ChatError error) {
        deliver([done, error] {
            if (done) done({}, error);
        });
    };
    if (!isRegistered())
        return refuse({ChatError::NotRegistered, "The app has not registered with the chat service."});
    if (pendingLogin_) return refuse({ChatError::LoginInProgress, "A login is already under way."});
    if (isLoggedIn()) return refuse({ChatError::AlreadyLoggedIn, "An account is logged in already."});
    if (auto error = AccountName::check(username)) return refuse(*error);
    pendingLogin_ = PendingLogin{username, password, std::move(done)};
    connectAs(username, password);
}

// Empty means idle. The first match names the work, so a login hides the requests and rooms that
// belong to it.
std::string XmppChatService::workInFlight() const {
    if (pendingLogin_) return "login";
    if (autoLoginUnderway_) return "login again";
    if (isCatchingUp() || !catchingUp_.empty()) return "catching up from the archives";
    if (!joining_.empty()) return "joining groups";
    if (transfersInFlight() || http_->inFlight() > 0 || !waitingDownloads_.empty()) return "file transfers";
    if (link_ && link_->client.hasPendingRequests()) return "requests: " + link_->client.pendingRequests();
    // Rooms entered again at a login count too: their archives are read once they let us in.
    if (link_ && link_->rooms.entering()) {
        std::string rooms;
        for (const auto& room : link_->rooms.roomsEntering()) rooms += " " + room;
        return "entering rooms:" + rooms;
    }
    return {};
}

// Starts over with a new link, whatever was there before. The stream session lives outside the
// link, which is what lets a new connection of the same account resume the old stream.
void XmppChatService::connectAs(const std::string& account, const std::string& password) {
    retireClient();
    XmppClient::Handlers handlers;
    handlers.ready = [this](const std::string&, bool resumed) { onReady(resumed); };
    handlers.closed = [this](const ChatError& error, bool wasReady) { onClosed(error, wasReady); };
    handlers.stanza = [this](const XmlElement& stanza) { return onStanza(stanza); };
    // Called for a stanza the server has confirmed taking; for messages, that is the moment they
    // count as sent off rather than when they were written to the socket.
    handlers.acknowledged = [this](const XmlElement& stanza) {
        if (stanza.name() == "message") messageTaken(stanza.attribute("id"));
    };
    XmppRooms::Handlers rooms;
    rooms.entered = [this](const std::string& group, const std::optional<ChatError>& error) {
        roomEntered(group, error);
    };
    rooms.removed = [this](const std::string& group, const ChatError& reason) { roomLost(group, reason); };
    // A session of another account is nothing to resume.
    if (streamSession_->jid().rfind(account + "@", 0) != 0) streamSession_->reset();
    // A copy, because the resource is extended with the device name for this connection and the
    // shared configuration must not grow by it at each reconnect.
    auto config = serverConfig();
    // Uploads are served with the chat server's certificate, trusted as the connection trusts it.
    http_->setTrustedCertificates(config.caCertificatesFile);
    if (!device_.empty()) config.resource += "-" + device_;
    link_ =
        std::make_unique<Link>(config, std::move(handlers), conferenceService(), account, std::move(rooms));
    link_->rooms.setCapabilities(capabilities_.capsElement());
    // The login's catch-up pages through the archive first (startMessaging).
    link_->client.manageStreamLater();
    setConnectionState(ConnectionState::Connecting);
    // Comes last: the handlers work through link_, so it has to be assigned and set up before
    // anything can call them.
    link_->client.start(account, password, streamSession_);
}

// Serves three cases: an asked-for login, the first connection of an automatic login, and a
// reconnect. Only the first opens a store, as the other two already have theirs.
void XmppChatService::onReady(bool resumed) {
    if (pendingLogin_) {
        // Moved out and reset before any callback, so that a completion may start another login
        // without being told that one is under way.
        auto login = std::move(*pendingLogin_);
        pendingLogin_.reset();
        std::optional<ChatError> error;
        // Opened after the server accepted the account, so a wrong password leaves the current
        // state untouched. If the store cannot be opened the connection is given up too, and the
        // login fails with the store's error.
        std::shared_ptr<ChatStore> opened = ChatStore::open(storePathFor(login.account), &error);
        if (!opened) {
            retireClient();
            setConnectionState(ConnectionState::Disconnected);
            if (login.done) login.done({}, error);
            return;
        }
        useStore(login.account, std::move(opened));
        account_ = login.account;
        password_ = login.password;
        // importDataToNewDatabase answers once per opened store, so a new login makes it available
        // again.
        importDone_ = false;
        reconnectDelay_ = serverConfig().reconnectFirstDelay;
        ChatSessionFile::write({account_, autoLogin_, device_}, storageFolder());
        setConnectionState(ConnectionState::Connected);
        afterConnect(resumed);
        observers().forEach([](ChatObserver& o) { o.didLoginStateChange(true, std::nullopt); });
        if (login.done) login.done(loginInfo(), std::nullopt);
        return;
    }
    // A connection that worked ends the row of growing delays; the next loss begins again at the
    // first one.
    reconnectDelay_ = serverConfig().reconnectFirstDelay;
    setConnectionState(ConnectionState::Connected);
    afterConnect(resumed);
    if (autoLoginUnderway_) {
        autoLoginUnderway_ = false;
        auto info = loginInfo();
        observers().forEach([&](ChatObserver& o) { o.didAutoLogin(info, std::nullopt); });
    }
}

// A login still pending just fails and is not retried. For an account already logged in, a refusal
// or a replacement ends the session, and other errors lead to a reconnect.
void XmppChatService::onClosed(const ChatError& error, bool wasReady) {
    retireClient();
    setConnectionState(ConnectionState::Disconnected);
    if (pendingLogin_) {
        auto login = std::move(*pendingLogin_);
        pendingLogin_.reset();
        if (login.done) login.done({}, error);
        return;
    }
    if (!isLoggedIn()) return;
    // Refused, or replaced by a login elsewhere: trying again would not help (or would fight).
    if (error.code == ChatError::ServerRefused || error.code == ChatError::SessionEnded) {
        // Read before endSession, which clears the flag.
        bool wasAuto = autoLoginUnderway_;
        endSession(error);
        if (wasAuto) observers().forEach([&](ChatObserver& o) { o.didAutoLogin({}, error); });
        return;
    }
    const ChatError lost(ChatError::MessageRefused, "No connection to the chat server: " + error.description);
    // Three outcomes for unsent messages: without a ready connection the outbox fails, after one
    // that cannot be resumed those on the wire fail, and with a resumable stream nothing is failed
    // because the next connection can settle it.
    if (!wasReady) {
        // No session to be had just now: what waits for one is shown failed, to be resent.
        failOutbox(lost);
    } else if (!streamSession_->canResume()) {
        // Nothing can pick up what the server did not take.
        failOnTheWire(lost);
    }
    scheduleReconnect();
}

// Waits the current delay and doubles it for the next time, up to the longest. With 1 s first and
// 60 s longest the waits are 1, 2, 4, 8, 16, 32, 60, 60. The lower bound of 1 ms keeps a
// configured zero from doubling to zero forever.
void XmppChatService::scheduleReconnect() {
    const auto& server = serverConfig();
    auto delay = std::clamp(reconnectDelay_, std::chrono::milliseconds(1), server.reconnectLongestDelay);
    reconnectTimer_->start(delay);
    reconnectDelay_ = std::min(delay * 2, server.reconnectLongestDelay);
}

// Does nothing without a link, so callers need not check. Afterwards link_ is null, which is how
// replies still held by the old client recognise that they are late.
void XmppChatService::retireClient() {
    if (!link_) return;
    link_->client.stop();
    // A question for the upload origin on this connection goes unanswered: its downloads fail.
    if (std::exchange(askingOrigin_, false)) {
        ++originQuestion_;
        deliver([this] { startWaitingDownloads(); });
    }
    // What was under way on this connection starts again on the next.
    catchingUp_.clear();
    caughtUp_.clear();
    markersDue_.clear();
    loginCatchUp_ = false;
    awaitingBookmarks_ = false;
    enteringRooms_.clear();
    // The counters and flags of the rooms belong to this connection and start from zero on the
    // next. members_ is not among them: it survives until endSession, so known members can be
    // accepted before their lists are fetched again.
    memberListsAwaited_ = 0;
    subscriptionRequests_.clear();
    while (isCatchingUp()) endCatchUp();
    // Emptied before the completions are delivered, so a join asked for from one of them goes into
    // a fresh list and is not failed with the old ones.
    auto joining = std::move(joining_);
    joining_.clear();
    for (auto& [group, waiters] : joining) {
        for (auto& done : waiters) {
            if (done)
                deliver(
                    [done] { done(ChatError(ChatError::ServerNotReachable, "The connection was lost.")); });
        }
    }
    // The client may be inside one of its own callbacks: destroy it from the event loop.
    retired_.push_back(std::move(link_));
    // Tied to context_, so it does not run once the service is gone. The zero delay lets the
    // current callback return first.
    QTimer::singleShot(0, context_.get(), [this] { retired_.clear(); });
}

// Silent when nothing changes, so callers may set the state freely. The new state is stored before
// observers hear of it, and they can read it back.
void XmppChatService::setConnectionState(ConnectionState state) {
    if (connection_ == state) return;
    connection_ = state;
    observers().forEach([state](ChatObserver& o) { o.didConnectionStateChange(state); });
}

void XmppChatService::afterConnect(bool resumed) {
    if (resumed) {
        // The server kept our presence, rooms and subscriptions: only what waited goes out.
        startMessaging(true);
        return;
    }
    // The archive is asked before our presence goes: the server then keeps its offline store
    // for the clients that need it instead of handing us everything twice.
    startMessaging(false);
    announcePresence();
    // Buddies and push options are fetched for a new session only; a resumed one returned above
    // with what it had.
    if (isAutoFetchBuddyList()) asyncFetchBuddyList(nullptr);
    // Options changed while offline are written instead of read: a fetch here would replace them
    // with the server's older values.
    if (pushOptionsDirty_) {
        writePushOptions(nullptr);
    } else {
        asyncFetchPushOptions(nullptr);
    }
}

// Stops the timers first so that neither fires into a session being taken down. The stream session
// is reset as well, so a later login starts a new stream.
void XmppChatService::endSession(const std::optional<ChatError>& reason) {
    reconnectTimer_->stop();
    refetchTimer_->stop();
    refetch_.clear();
    retireClient();
    account_.clear();
    password_.clear();
    autoLoginUnderway_ = false;
    streamSession_->reset();
    members_.clear();
    // The outbox is failed while the store is still open, which is why closeStore comes after it.
    failOutbox(
        ChatError(ChatError::MessageRefused, "The session ended before the message reached the server."));
    closeStore();
    buddies_.clear();
    pushOptions_ = {};
    pushOptionsDirty_ = false;
    // The empty account keeps the next didRegister from logging in by itself; the flag and the
    // device name are kept for the next login.
    ChatSessionFile::write({"", autoLogin_, device_}, storageFolder());
    setConnectionState(ConnectionState::Disconnected);
    observers().forEach([&](ChatObserver& o) { o.didLoginStateChange(false, reason); });
}

// Takes effect at the next didRegister, which reads the file; a running session is neither started
// nor ended by it.
void XmppChatService::setIsAutoLoginEnabled(bool enabled) {
    autoLogin_ = enabled;
    ChatSessionFile::write({account_, autoLogin_, device_}, storageFolder());
}

bool XmppChatService::importDataToNewDatabase() {
    if (!store() || importDone_) return false;
    importDone_ = true;
    // Only a store from an older schema had anything to bring over (the open migrated it).
    auto before = store()->openedAtVersion();
    // With a latest version of 5, a store opened at 3 counts as upgraded, while 5 and 0 do not.
    // Only an upgraded store is loaded again.
    bool upgraded = before > 0 && before < ChatStoreSchema::latestVersion();
    if (upgraded) loadDataFromDatabase();
    return upgraded;
}

void XmppChatService::setApnsNickname(const std::string& nickname) {
    // Starts from the current options, because the update sends the whole set and the other
    // settings would otherwise be lost.
    auto options = pushOptions_;
    options.nickname = nickname;
    asyncUpdatePushOptions(options, nullptr);
}

// Works in any state and reports no error. A pending login is cancelled and its completion told
// so, before the log-off's own completion is delivered.
void XmppChatService::asyncLogoff(bool unbindDeviceToken, ErrorCompletion done) {
    if (pendingLogin_) {
        auto login = std::move(*pendingLogin_);
        pendingLogin_.reset();
        retireClient();
        setConnectionState(ConnectionState::Disconnected);
        deliver([login] {
            if (login.done)
                login.done({}, ChatError(ChatError::SessionEnded, "Log-off came before the login ended."));
        });
    }
    if (isLoggedIn()) endSession(std::nullopt);
    if (unbindDeviceToken) forgetDeviceToken();
    deliver([done] {
        if (done) done(std::nullopt);
    });
}

// No value means that link_ exists and is ready, so callers may use it without further checks. The
// missing login is reported ahead of the missing connection.
std::optional<ChatError> XmppChatService::unavailable() const {
    if (!isLoggedIn()) return ChatError(ChatError::NotLoggedIn, "No chat account is logged in.");
    if (!link_ || !link_->client.isReady()) {
        return ChatError(ChatError::ServerNotReachable, "Not connected to the chat server just now.");
    }
    return std::nullopt;
}

void XmppChatService::asyncFetchPushOptions(PushOptionsCompletion done) {
    if (auto error = unavailable()) {
        deliver([done, error, options = pushOptions_] {
            if (done) done(options, error);
        });
        return;
    }
    // Remembers which change the request belongs to. Asked at 4 and followed by an update to 5,
    // the reply no longer matches and is ignored; the completion then gets the newer local
    // options.
    auto generation = pushOptionsGeneration_;
    link_->client.sendIq(
        XmppPayloads::pushOptionsGet(),
        [this, done, generation](const XmlElement& reply, const std::optional<ChatError>& error) {
            // A change made meanwhile wins over what the server had.
            if (!error && generation == pushOptionsGeneration_) {
                pushOptions_ = XmppPayloads::pushOptions(reply).value_or(PushOptions{});
            }
            if (done) done(pushOptions_, error);
        });
}

void XmppChatService::asyncUpdatePushOptions(const PushOptions& options, PushOptionsCompletion done) {
    if (!isLoggedIn()) {
        deliver([done, options] {
            if (done) done(options, ChatError(ChatError::NotLoggedIn, "No chat account is logged in."));
        });
        return;
    }
    // Kept locally before the connection is checked. The dirty flag makes the next new session
    // write them, and the new generation makes replies to older requests stale.
    pushOptions_ = options;
    pushOptionsDirty_ = true;
    ++pushOptionsGeneration_;
    if (auto error = unavailable()) {
        // Kept, and written when the connection is back.
        deliver([done, options, error] {
            if (done) done(options, error);
        });
        return;
    }
    writePushOptions(std::move(done));
}

// Needs a link, which the callers have made sure of.
void XmppChatService::writePushOptions(PushOptionsCompletion done) {
    auto generation = pushOptionsGeneration_;
    link_->client.sendIq(XmppPayloads::pushOptionsSet(pushOptions_),
                         [this, done, generation](const XmlElement&, const std::optional<ChatError>& error) {
                             // With writes at generations 5 and 6 under way, the answer to 5
                             // leaves the flag set and the answer to 6 clears it. A failed write
                             // leaves it set too, so a later session tries again.
                             if (!error && generation == pushOptionsGeneration_) pushOptionsDirty_ = false;
                             if (done) done(pushOptions_, error);
                         });
}

// On failure the completion still gets the list known so far, along with the error. A reply
// without a query counts as an empty list and replaces the old one.
void XmppChatService::asyncFetchBuddyList(BuddyListCompletion done) {
    if (auto error = unavailable()) {
        deliver([done, error, buddies = buddies_] {
            if (done) done(buddies, error);
        });
        return;
    }
    link_->client.sendIq(XmppPayloads::rosterGet(), [this, done](const XmlElement& reply,
                                                                 const std::optional<ChatError>& error) {
        if (!error) {
            auto* query = reply.child("query", XmppPayloads::kRosterNs);
            buddies_ =
                query ? XmppPayloads::rosterItems(*query, serverConfig().domain) : std::vector<BuddyEntry>{};
            observers().forEach([this](ChatObserver& o) { o.didUpdateBuddyList(buddies_); });
        }
        if (done) done(buddies_, error);
    });
}

XmppClient* XmppChatService::connection() const {
    return link_ && link_->client.isReady() ? &link_->client : nullptr;
}

void XmppChatService::addFeatures(const std::vector<std::string>& features) {
    // Presence goes out only when the set really changed and a connection is ready. Others learn
    // of the features through the capabilities in it; without a connection, a new session
    // announces the current set in afterConnect.
    if (capabilities_.add(features) && connection()) announcePresence();
}

void XmppChatService::removeFeatures(const std::vector<std::string>& features) {
    if (capabilities_.remove(features) && connection()) announcePresence();
}

void XmppChatService::announcePresence() {
    XmlElement presence("presence", XmppClient::kClientNs);
    presence.addChild(capabilities_.capsElement());
    link_->client.send(presence);
    // The rooms get the same element, so that room presence and general presence do not advertise
    // different features.
    link_->rooms.setCapabilities(capabilities_.capsElement());
}

// False when the stanza is not such a query, which leaves it to the later steps of onStanza.
bool XmppChatService::answerDiscoInfo(const XmlElement& iq) {
    const auto* request = iq.child("query", XmppCapabilities::kInfoNs);
    if (!request || iq.attribute("type") != "get") return false;
    XmlElement reply("iq", XmppClient::kClientNs);
    reply.setAttribute("id", iq.attribute("id"));
    if (iq.hasAttribute("from")) reply.setAttribute("to", iq.attribute("from"));
    // No value means that the asked node is not one of ours. The error then carries the query back
    // with it, so the asker can see what was not found.
    if (auto query = capabilities_.infoQuery(request->attribute("node"))) {
        reply.setAttribute("type", "result").addChild(std::move(*query));
    } else {
        reply.setAttribute("type", "error");
        reply.addChild(*request);
        reply.addChild(XmlElement("error", XmppClient::kClientNs))
            .setAttribute("type", "cancel")
            .addChild(XmlElement("item-not-found", "urn:ietf:params:xml:ns:xmpp-stanzas"));
    }
    link_->client.send(reply);
    return true;
}

// The order matters: tap_ sees a stanza before anything else and may keep it, and the rooms get a
// presence before it is tried as a subscription request. True means handled; false goes back to
// the client.
bool XmppChatService::onStanza(const XmlElement& stanza) {
    if (tap_ && tap_(stanza)) return true;
    if (stanza.name() == "iq" && answerDiscoInfo(stanza)) return true;
    if (stanza.name() == "message") return onMessage(stanza);
    if (stanza.name() == "presence" && (link_->rooms.offer(stanza) || takeSubscriptionRequest(stanza)))
        return true;
    auto type = stanza.attribute("type");
    if (stanza.name() == "iq" && type == "set") {
        auto* query = stanza.child("query", XmppPayloads::kRosterNs);
        auto from = stanza.attribute("from");
        // Only the server (on the account's behalf) may change the roster.
        if (!query || !(from.empty() || from == link_->client.bareJid())) return false;
        // Applied before it is acknowledged, so the server is not told of a change that has yet to
        // be made here.
        applyRosterPush(*query);
        XmlElement ack("iq", XmppClient::kClientNs);
        ack.setAttribute("type", "result").setAttribute("id", stanza.attribute("id"));
        link_->client.send(ack);
        return true;
    }
    return false;
}

// Changed entries are taken out together with the removed ones and then appended, so no buddy
// appears twice. From ann, bob, cem a change to ann gives bob, cem, ann: the order is not kept.
void XmppChatService::applyRosterPush(const XmlElement& query) {
    std::vector<std::string> removed;
    auto changed = XmppPayloads::rosterItems(query, serverConfig().domain, &removed);
    std::erase_if(buddies_, [&](const BuddyEntry& b) {
        return std::find(removed.begin(), removed.end(), b.username) != removed.end() ||
               std::any_of(changed.begin(), changed.end(),
                           [&](const BuddyEntry& c) { return c.username == b.username; });
    });
    buddies_.insert(buddies_.end(), changed.begin(), changed.end());
    observers().forEach([this](ChatObserver& o) { o.didUpdateBuddyList(buddies_); });
}

}  // namespace chat
