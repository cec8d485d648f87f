// The messaging half of the XMPP service: sending through the outbox, arrivals live, from
// other devices (carbons) and from the archives, receipts, groups as rooms, uploads.
#include <QUrl>

#include "platform/chat/AccountName.h"
#include "platform/chat/Jid.h"
#include "platform/chat/XmppChatLink.h"
#include "platform/chat/XmppMessageCodec.h"
#include "platform/core/Log.h"

namespace chat {

namespace {

constexpr const char* kCarbonsNs = "urn:xmpp:carbons:2";
constexpr const char* kForwardNs = "urn:xmpp:forward:0";
constexpr const char* kStanzasNs = "urn:ietf:params:xml:ns:xmpp-stanzas";

std::string syncKey(const std::string& group) {
    return group.empty() ? std::string() : "room:" + group;
}

std::string hostOf(const std::string& url) {
    return QUrl(QString::fromStdString(url)).host().toLower().toStdString();
}

std::string conditionOf(const XmlElement& stanza) {
    const auto* error = stanza.child("error", XmppClient::kClientNs);
    if (!error) return "error";
    for (const auto& child : error->children()) {
        if (child.xmlns() == kStanzasNs && child.name() != "text") return child.name();
    }
    return "error";
}

}  // namespace

std::string XmppChatService::conferenceService() const {
    return "conference." + serverConfig().domain;
}

std::string XmppChatService::addressOf(const std::string& peer) const {
    return peer.find('@') == std::string::npos ? peer + "@" + serverConfig().domain : peer;
}

std::string XmppChatService::peerOf(const Jid& jid) const {
    return jid.domain == serverConfig().domain ? jid.local : jid.bare();
}

// --- Sessions ---

void XmppChatService::startMessaging(bool resumed) {
    // A resumed session sends again by itself what the server did not take; a new one knows
    // nothing of what went before, so everything unconfirmed goes again (receivers keep one).
    if (!resumed) forgetWhatIsOnTheWire();
    if (!resumed) {
        // Carbons: what this account sends and gets on its other devices comes here too.
        XmlElement carbons("iq", XmppClient::kClientNs);
        carbons.setAttribute("type", "set").addChild(XmlElement("enable", kCarbonsNs));
        link_->client.sendIq(std::move(carbons), nullptr);
        link_->uploads.discover(serverConfig().domain);
        catchUp("", "");
        for (const auto& group : joinedGroups()) link_->rooms.enter(group.groupId);
    }
    flushOutbox();
}

void XmppChatService::catchUp(const std::string& group, const std::string& with) {
    if (!store() || !link_ || catchingUp_.count(group)) return;
    catchingUp_.insert(group);
    caughtUp_.erase(group);
    beginCatchUp();
    auto* link = link_.get();
    auto finished = [this, group] {
        if (catchingUp_.erase(group)) endCatchUp();
    };
    link->archive.read(
        with, store()->syncPoint(syncKey(group)),
        [this, link, group, finished](const std::vector<XmppArchive::Item>& items, const std::string& last,
                                      bool complete) {
            if (link != link_.get() || !store()) return;
            store()->inTransaction([&] {
                for (const auto& item : items) {
                    if (group.empty()) {
                        takeMessage(item.message, item.archiveId, item.timestamp, Arrival::CatchUp);
                    } else if (auto from = Jid::parse(item.message.attribute("from"))) {
                        takeRoomMessage(item.message, *from, group, item.archiveId, item.timestamp,
                                        Arrival::CatchUp);
                    }
                }
                if (!last.empty()) store()->setSyncPoint(syncKey(group), last);
                return true;
            });
            if (complete) {
                caughtUp_.insert(group);
                finished();
            }
        },
        [this, link, group, with, finished](const ChatError& error) {
            if (link != link_.get() || !store()) return;
            core::debugLog("chat: reading the archive " +
                           (with.empty() ? std::string("of the account") : with) +
                           " failed: " + error.description);
            bool lost = error.description.find("item-not-found") != std::string::npos;
            finished();
            // An archive that no longer knows where we were is read again from its start;
            // what the store holds already is dropped as a repeat.
            if (lost && !store()->syncPoint(syncKey(group)).empty()) {
                store()->setSyncPoint(syncKey(group), "");
                catchUp(group, with);
            }
        });
}

// --- Arrivals ---

bool XmppChatService::onMessage(const XmlElement& stanza) {
    if (!store()) return true;
    if (link_->archive.offer(stanza)) return true;
    auto type = stanza.attribute("type");
    if (type == "headline") return true;
    const auto ourBare = link_->client.bareJid();
    for (const char* which : {"received", "sent"}) {
        const auto* carbon = stanza.child(which, kCarbonsNs);
        if (!carbon) continue;
        // Only our own account speaks for our other devices; anyone else is forging.
        auto from = Jid::parse(stanza.attribute("from"));
        if (!from || from->bare() != ourBare || !from->resource.empty()) return true;
        const auto* forwarded = carbon->child("forwarded", kForwardNs);
        const auto* inner = forwarded ? forwarded->child("message", XmppClient::kClientNs) : nullptr;
        if (inner) takeMessage(*inner, XmppMessageCodec::archiveIdOf(*inner, ourBare), 0, Arrival::Live);
        return true;
    }
    takeMessage(stanza, XmppMessageCodec::archiveIdOf(stanza, ourBare), 0, Arrival::Live);
    return true;
}

void XmppChatService::takeMessage(const XmlElement& stanza, const std::string& archiveId, long long timestamp,
                                  Arrival arrival) {
    auto type = stanza.attribute("type");
    auto from = Jid::parse(stanza.attribute("from"));
    if (!from) return;
    if (type == "groupchat") {
        if (auto group = link_->rooms.groupOf(from->bare()))
            takeRoomMessage(stanza, *from, *group, "", timestamp, arrival);
        return;
    }
    // Our read mark in our own archive moves on with what comes live, once caught up.
    auto moveMark = [&] {
        if (arrival == Arrival::Live && !archiveId.empty() && caughtUp_.count(""))
            store()->setSyncPoint("", archiveId);
    };
    if (type == "error") {
        takeError(stanza);
        return moveMark();
    }
    const auto ourBare = link_->client.bareJid();
    bool own = from->bare() == ourBare;
    auto to = Jid::parse(stanza.attribute("to"));
    const auto& peerJid = own ? to : from;
    // Messages from the server itself, or between our own devices, are no conversation.
    if (!peerJid || peerJid->local.empty() || peerJid->bare() == ourBare) return moveMark();
    auto peer = peerOf(*peerJid);

    auto confirmed = XmppMessageCodec::receiptFor(stanza);
    if (!confirmed.empty()) {
        auto mine = store()->message(confirmed);
        if (!own && mine && mine->isOutgoing() && mine->conversation == peer)
            setDeliveryState(confirmed, DeliveryState::Delivered);
        return moveMark();
    }
    auto content = XmppMessageCodec::decode(stanza);
    if (!content) return moveMark();
    Message message;
    message.messageId = XmppMessageCodec::messageIdOf(stanza);
    message.conversation = peer;
    message.from = own ? storeAccount() : peer;
    message.to = own ? peer : storeAccount();
    message.direction = own ? Direction::Outgoing : Direction::Incoming;
    message.bodies = std::move(content->bodies);
    message.ext = content->ext;
    if (timestamp == 0) timestamp = XmppMessageCodec::delayOf(stanza);
    message.timestamp = timestamp != 0 ? timestamp : nowMilliseconds();
    auto stored = arrive(std::move(message), archiveId, arrival);
    if (stored && !own && XmppMessageCodec::asksForReceipt(stanza)) {
        // The receipt names the stanza as the sender named it.
        auto id =
            stanza.attribute("id").empty() ? XmppMessageCodec::messageIdOf(stanza) : stanza.attribute("id");
        if (!id.empty() && id.size() <= 128)
            link_->client.send(XmppMessageCodec::receipt(peerJid->bare(), id));
    }
    moveMark();
}

void XmppChatService::takeRoomMessage(const XmlElement& stanza, const Jid& from, const std::string& groupId,
                                      const std::string& archiveId, long long timestamp, Arrival arrival) {
    const auto roomArchiveId =
        archiveId.empty() ? XmppMessageCodec::archiveIdOf(stanza, from.bare()) : archiveId;
    auto moveMark = [&] {
        if (arrival == Arrival::Live && !roomArchiveId.empty() && caughtUp_.count(groupId))
            store()->setSyncPoint(syncKey(groupId), roomArchiveId);
    };
    // The room itself (its subject, its notices) is no member.
    if (from.resource.empty() || stanza.child("subject", XmppClient::kClientNs)) return moveMark();
    std::string sender;
    if (arrival == Arrival::CatchUp) {
        // The room's archive says whose each message was.
        const auto* x = stanza.child("x", XmppRooms::kMucUserNs);
        const auto* item = x ? x->child("item", XmppRooms::kMucUserNs) : nullptr;
        if (auto real = item ? Jid::parse(item->attribute("jid")) : std::nullopt) sender = peerOf(*real);
    }
    if (sender.empty()) sender = link_->rooms.accountOf(groupId, from.resource);
    const bool own = sender == storeAccount();
    const auto id = XmppMessageCodec::messageIdOf(stanza);
    if (own && !id.empty()) {
        if (auto mine = store()->message(id); mine && mine->isOutgoing() && mine->conversation == groupId) {
            // The room passed on what this device sent.
            messageTaken(id);
            setDeliveryState(id, DeliveryState::Delivered);
            if (!roomArchiveId.empty()) store()->setArchiveId(id, roomArchiveId);
            return moveMark();
        }
    }
    auto content = XmppMessageCodec::decode(stanza);
    if (!content) return moveMark();
    Message message;
    message.messageId = id;
    message.conversation = groupId;
    message.from = sender;
    message.to = groupId;
    message.groupSender = sender;
    message.isGroup = true;
    message.direction = own ? Direction::Outgoing : Direction::Incoming;
    message.bodies = std::move(content->bodies);
    message.ext = content->ext;
    if (timestamp == 0) timestamp = XmppMessageCodec::delayOf(stanza);
    message.timestamp = timestamp != 0 ? timestamp : nowMilliseconds();
    arrive(std::move(message), roomArchiveId, arrival);
    moveMark();
}

void XmppChatService::takeError(const XmlElement& stanza) {
    auto id = stanza.attribute("id");
    auto message = id.empty() ? std::nullopt : store()->message(id);
    if (!message || !message->isOutgoing()) return;
    // Only the addressee, its server or the room may refuse a message.
    auto from = Jid::parse(stanza.attribute("from"));
    bool entitled = from && (message->isGroup ? link_->rooms.groupOf(from->bare()) == message->conversation
                                              : from->bare() == addressOf(message->conversation) ||
                                                    from->bare() == serverConfig().domain);
    if (!entitled) return;
    messageTaken(id);
    setDeliveryState(
        id, DeliveryState::Failed,
        ChatError(ChatError::MessageRefused, "The message was refused: " + conditionOf(stanza) + "."));
}

// --- Sending ---

bool XmppChatService::canTransmit() const {
    return link_ && link_->client.isReady();
}

void XmppChatService::transmit(const Message& message) {
    std::string to;
    if (message.isGroup) {
        // A message reaches a room only from inside: enter first (the room takes them in order).
        if (!link_->rooms.isInside(message.conversation)) link_->rooms.enter(message.conversation);
        to = link_->rooms.roomAddress(message.conversation);
    } else {
        to = addressOf(message.conversation);
    }
    link_->client.send(XmppMessageCodec::encode(message, to));
    // Without acknowledgements, handing it over is all there is to know.
    if (!link_->client.acknowledges()) messageTaken(message.messageId);
}

void XmppChatService::upload(const std::string& path, const std::string& name, const std::string& mimeType,
                             long long length, UploadDone done) {
    if (!link_) {
        deliver([done] {
            done({}, ChatError(ChatError::ServerNotReachable, "Not connected to the chat server."));
        });
        return;
    }
    link_->uploads.requestSlot(name, length, mimeType,
                               [this, path, mimeType, done](const std::optional<XmppUploads::Slot>& slot,
                                                            const std::optional<ChatError>& error) {
                                   if (error) return done({}, *error);
                                   uploadHosts_.insert(hostOf(slot->getUrl));
                                   http_->put(
                                       slot->putUrl, path, mimeType, slot->headers,
                                       [done, url = slot->getUrl](const std::optional<ChatError>& error) {
                                           if (error) return done({}, *error);
                                           done(url, std::nullopt);
                                       });
                               });
}

void XmppChatService::download(const std::string& url, const std::string& destination,
                               std::function<void(double)> progress, DownloadDone done) {
    http_->get(url, destination, kMaxDownloadBytes, std::move(progress), std::move(done));
}

bool XmppChatService::mayDownload(const std::string& url) const {
    return XmppMessageCodec::isFetchableUrl(url);
}

bool XmppChatService::mayDownloadByItself(const std::string& url) const {
    if (!XmppMessageCodec::isFetchableUrl(url)) return false;
    // Only from the chat server's own hosts: a peer cannot make this device fetch from
    // anywhere it likes without being asked.
    const auto host = hostOf(url);
    const auto& server = serverConfig();
    const auto domain = QString::fromStdString(server.domain).toLower().toStdString();
    return host == QString::fromStdString(server.host).toLower().toStdString() || host == domain ||
           (host.size() > domain.size() &&
            host.compare(host.size() - domain.size() - 1, std::string::npos, "." + domain) == 0) ||
           uploadHosts_.count(host) > 0;
}

// --- Groups ---

void XmppChatService::asyncJoinGroup(const std::string& groupId, ErrorCompletion done) {
    auto answer = [this, done](const std::optional<ChatError>& error) {
        deliver([done, error] {
            if (done) done(error);
        });
    };
    if (!isLoggedIn() || !store())
        return answer(ChatError(ChatError::NotLoggedIn, "No chat account is logged in."));
    if (AccountName::check(groupId))
        return answer(ChatError(ChatError::RequestFailed, "A group id cannot name a room: " + groupId));
    // Kept at once, so the room is entered whenever the connection is there.
    auto groups = store()->groups();
    if (std::none_of(groups.begin(), groups.end(),
                     [&](const ChatGroup& g) { return g.groupId == groupId; })) {
        store()->saveGroup({groupId, "", false});
        conversationForChatter(groupId, true);
    }
    if (!canTransmit()) {
        return answer(ChatError(ChatError::ServerNotReachable,
                                "Not connected: the group is entered when the connection is back."));
    }
    joining_[groupId].push_back(std::move(done));
    link_->rooms.enter(groupId);
}

void XmppChatService::roomEntered(const std::string& groupId, const std::optional<ChatError>& error) {
    auto waiting = std::move(joining_[groupId]);
    joining_.erase(groupId);
    if (error && store()) store()->removeGroup(groupId);
    for (auto& done : waiting) {
        if (done) deliver([done, error] { done(error); });
    }
    tell([groups = joinedGroups(), error](ChatObserver& o) { o.didUpdateGroupList(groups, error); });
    if (!error) catchUp(groupId, link_->rooms.roomAddress(groupId));
}

void XmppChatService::roomLost(const std::string& groupId, const ChatError& reason) {
    forgetGroup(groupId, reason);
}

void XmppChatService::leaveRoom(const std::string& groupId) {
    if (canTransmit()) link_->rooms.leave(groupId);
}

}  // namespace chat
