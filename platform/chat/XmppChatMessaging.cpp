// The messaging half of the XMPP service: sending through the outbox, arrivals live, from
// other devices (carbons) and from the archives, receipts, groups as rooms, uploads.
#include <algorithm>
#include <utility>

#include "platform/chat/AccountName.h"
#include "platform/chat/Jid.h"
#include "platform/chat/XmppChatLink.h"
#include "platform/chat/XmppMessageCodec.h"
#include "platform/core/FreedMemory.h"
#include "platform/core/Log.h"

namespace chat {

namespace {

constexpr const char* kCarbonsNs = "urn:xmpp:carbons:2";
constexpr const char* kForwardNs = "urn:xmpp:forward:0";
constexpr const char* kStanzasNs = "urn:ietf:params:xml:ns:xmpp-stanzas";

std::string syncKey(const std::string& group) {
    return group.empty() ? std::string() : "room:" + group;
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
    // A resumed session sends again by itself what the server did not take; a new one means
    // the earlier session ended without the server taking it: failed, for the user to resend.
    if (!resumed) {
        failOnTheWire(ChatError(ChatError::MessageRefused,
                                "The connection was lost before the server took the message."));
        // Carbons: what this account sends and gets on its other devices comes here too.
        XmlElement carbons("iq", XmppClient::kClientNs);
        carbons.setAttribute("type", "set").addChild(XmlElement("enable", kCarbonsNs));
        link_->client.sendIq(std::move(carbons), nullptr);
        link_->uploads.discover(serverConfig().domain);
        members_.clear();
        // A new session reads every archive from where the store stands anyway.
        refetch_.clear();
        catchUp("", "");
        manageStreamAfterCatchUp();
        enterEveryRoom();
    }
    flushOutbox();
}

void XmppChatService::catchUp(const std::string& group, const std::string& with) {
    if (!store() || !link_ || catchingUp_.count(group)) return;
    catchingUp_.insert(group);
    caughtUp_.erase(group);
    beginCatchUp();
    auto* link = link_.get();
    const auto run = ++catchUpRun_[group];
    auto finished = [this, group] {
        if (catchingUp_.erase(group)) endCatchUp();
        manageStreamAfterCatchUp();
    };
    link->archive.read(
        with, store()->syncPoint(syncKey(group)),
        [this, link, group, run, finished](const std::vector<XmppArchive::Item>& items,
                                           const std::string& last, bool complete) {
            if (link != link_.get() || !store() || catchUpRun_[group] != run) return;
            const auto notKeptBefore = notKept_;
            const auto markersBefore = markersDue_;
            bool kept = store()->inTransaction([&] {
                for (const auto& item : items) {
                    if (group.empty()) {
                        takeMessage(item.message, item.archiveId, item.timestamp, Arrival::CatchUp);
                    } else if (auto from = Jid::parse(item.message.attribute("from"))) {
                        takeRoomMessage(item.message, *from, group, item.archiveId, item.timestamp,
                                        Arrival::CatchUp);
                    }
                }
                if (notKept_ != notKeptBefore) return false;
                return last.empty() || store()->setSyncPoint(syncKey(group), last);
            });
            if (!kept) {
                // The store could not keep this page: the archive is read again from where the
                // store stands, later; pages still coming for this read are not taken.
                markersDue_ = markersBefore;
                storeWriteFailed();
                forgetCaughtUp();
                ++catchUpRun_[group];
                refetch_.insert(group);
                refetchLater();
                finished();
                return;
            }
            // Each page goes to observers as it is stored, and is let go.
            storeWriteKept();
            tellCaughtUp();
            core::FreedMemory::releaseSoon();
            if (complete) {
                caughtUp_.insert(group);
                if (group.empty()) sendMarkersDue();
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

void XmppChatService::manageStreamAfterCatchUp() {
    if (link_ && catchingUp_.empty()) link_->client.manageStream();
}

void XmppChatService::arrivalNotKept(const Message& message, Arrival) {
    ++notKept_;
    // Its archive's mark stays before it until the archive has been read again.
    const auto archive = message.isGroup ? message.conversation : std::string();
    caughtUp_.erase(archive);
    refetch_.insert(archive);
    refetchLater();
}

void XmppChatService::storeWorksAgain() {
    refetchTimer_->reset();
    refetchNow();
}

void XmppChatService::refetchLater() {
    refetchTimer_->later();
}

void XmppChatService::refetchNow() {
    refetchTimer_->stop();
    if (!canTransmit() || !store()) return;
    auto archives = std::move(refetch_);
    refetch_.clear();
    for (const auto& archive : archives) {
        if (catchingUp_.count(archive)) {
            // Read once that read is over: it may have passed the message already.
            refetch_.insert(archive);
            refetchLater();
            continue;
        }
        catchUp(archive, archive.empty() ? std::string() : link_->rooms.roomAddress(archive));
    }
}

void XmppChatService::sendMarkersDue() {
    for (const auto& [peer, id] : markersDue_) {
        // Seen already (the conversation was open while it came): "received" says less.
        if (store()->readMarks(peer).displayed == id) continue;
        link_->client.send(XmppMessageCodec::receivedMarker(addressOf(peer), id));
    }
    markersDue_.clear();
}

void XmppChatService::markConversationDisplayed(const std::string& chatter) {
    if (!canTransmit() || !store() || chatter.empty()) return;
    const auto conversation = store()->conversation(chatter);
    if (!conversation || conversation->isGroup) return;
    const auto marks = store()->readMarks(chatter);
    if (marks.newestMarkable.empty() || marks.newestMarkable == marks.displayed) return;
    link_->client.send(XmppMessageCodec::displayedMarker(addressOf(chatter), marks.newestMarkable));
    store()->setDisplayed(chatter, marks.newestMarkable);
}

// --- Arrivals ---

bool XmppChatService::onMessage(const XmlElement& stanza) {
    if (!store()) return true;
    if (link_->archive.offer(stanza) || takeBookmarkChange(stanza)) return true;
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
        if (inner) takeMessage(*inner, XmppMessageCodec::archiveIdOf(*inner, ourBare), 0, Arrival::Copy);
        core::FreedMemory::releaseSoon();
        return true;
    }
    takeMessage(stanza, XmppMessageCodec::archiveIdOf(stanza, ourBare), 0, Arrival::Live);
    core::FreedMemory::releaseSoon();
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
        if (arrival != Arrival::CatchUp && !archiveId.empty() && caughtUp_.count(""))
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

    // A receipt says the other side has it; the state says the server has it, and no more.
    if (!XmppMessageCodec::receiptFor(stanza).empty()) return moveMark();
    if (auto shown = XmppMessageCodec::displayedFor(stanza); !shown.empty()) {
        // Kept, not shown: the peer has seen ours up to there; or, from another device of this
        // account, the user has seen theirs, which this device then need not say again.
        if (own)
            store()->setDisplayed(peer, shown);
        else
            store()->setPeerDisplayed(peer, shown);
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
    message.timestamp = XmppMessageCodec::sentAt(stanza, timestamp, nowMilliseconds());
    bool repeat = false;
    auto stored = arrive(std::move(message), archiveId, arrival, &repeat);
    // The sender names the stanza so in receipts and markers.
    auto id = stanza.attribute("id").empty() ? XmppMessageCodec::messageIdOf(stanza) : stanza.attribute("id");
    if (own || id.empty() || id.size() > 128) return moveMark();
    // The newest message that asks for markers is the one a "displayed" names.
    if (stored && XmppMessageCodec::isMarkable(stanza)) store()->setNewestMarkable(peer, id);
    if (arrival == Arrival::Live && (stored || repeat) && XmppMessageCodec::asksForReceipt(stanza)) {
        // Heard first-hand: acknowledged, also when heard before (that receipt may be lost).
        // What an archive holds is never acknowledged: it was, when it first came.
        link_->client.send(XmppMessageCodec::receipt(peerJid->bare(), id));
    } else if (arrival == Arrival::CatchUp && stored && XmppMessageCodec::isMarkable(stanza)) {
        // One marker per conversation, for its newest message, once the archive is read.
        markersDue_[peer] = id;
    }
    moveMark();
}

void XmppChatService::takeRoomMessage(const XmlElement& stanza, const Jid& from, const std::string& groupId,
                                      const std::string& archiveId, long long timestamp, Arrival arrival) {
    const auto roomArchiveId =
        archiveId.empty() ? XmppMessageCodec::archiveIdOf(stanza, from.bare()) : archiveId;
    auto moveMark = [&] {
        if (arrival != Arrival::CatchUp && !roomArchiveId.empty() && caughtUp_.count(groupId))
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
    message.timestamp = XmppMessageCodec::sentAt(stanza, timestamp, nowMilliseconds());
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
    messageRefused(
        id, ChatError(ChatError::MessageRefused, "The message was refused: " + conditionOf(stanza) + "."));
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
                                   learnUploadOrigin(slot->getUrl);
                                   http_->put(
                                       slot->putUrl, path, mimeType, slot->headers,
                                       [done, url = slot->getUrl](const std::optional<ChatError>& error) {
                                           if (error) return done({}, *error);
                                           done(url, std::nullopt);
                                       });
                               });
}

void XmppChatService::download(const std::string& url, const std::string& destination, long long maxBytes,
                               std::function<void(double)> progress, DownloadDone done) {
    waitingDownloads_.push_back({url, destination, maxBytes, std::move(progress), std::move(done)});
    if (uploadOrigin_ || !link_) return startWaitingDownloads();
    askUploadOrigin();
}

void XmppChatService::learnUploadOrigin(const std::string& slotUrl) {
    if (auto origin = UploadOrigin::of(slotUrl)) uploadOrigin_ = origin;
}

// The service's answer to a slot is the only word on where it serves files: one slot for a
// byte, never used, tells it.
void XmppChatService::askUploadOrigin() {
    if (askingOrigin_) return;
    askingOrigin_ = true;
    const auto question = ++originQuestion_;
    link_->uploads.requestSlot(
        "origin", 1, "application/octet-stream",
        [this, question](const std::optional<XmppUploads::Slot>& slot, const std::optional<ChatError>&) {
            if (question != originQuestion_) return;
            askingOrigin_ = false;
            if (slot) learnUploadOrigin(slot->getUrl);
            startWaitingDownloads();
        });
}

void XmppChatService::startWaitingDownloads() {
    auto waiting = std::exchange(waitingDownloads_, {});
    for (auto& download : waiting) {
        if (uploadOrigin_ && uploadOrigin_->contains(download.url)) {
            http_->get(download.url, download.destination, download.maxBytes, std::move(download.progress),
                       std::move(download.done));
        } else {
            download.done(ChatError(ChatError::TransferFailed,
                                    uploadOrigin_
                                        ? "The attachment is not on the chat server's upload service."
                                        : "The chat server's upload service is not known."));
        }
    }
}

void XmppChatService::measure(const std::string& url, std::function<void(long long)> done) {
    http_->size(url, std::move(done));
}

bool XmppChatService::mayDownload(const std::string& url) const {
    return XmppMessageCodec::isFetchableUrl(url);
}

bool XmppChatService::mayDownloadByItself(const std::string& url) const {
    // Before the origin is known the download itself waits for it and checks.
    return XmppMessageCodec::isFetchableUrl(url) && (!uploadOrigin_ || uploadOrigin_->contains(url));
}

}  // namespace chat
