// The groups half of the XMPP service: the rooms of the account's groups, as the account's
// bookmarks list them (the application server's side keeps that list), entered and caught up
// at every new session and as the list changes; the members of those rooms, whose subscription
// requests are accepted.
#include "platform/chat/AccountName.h"
#include "platform/chat/Jid.h"
#include "platform/chat/XmppChatLink.h"
#include "platform/core/Log.h"

namespace chat {

namespace {

constexpr const char* kPubsubNs = "http://jabber.org/protocol/pubsub";
constexpr const char* kPubsubEventNs = "http://jabber.org/protocol/pubsub#event";
constexpr const char* kMucAdminNs = "http://jabber.org/protocol/muc#admin";

}  // namespace

// --- The account's rooms ---

void XmppChatService::enterEveryRoom() {
    // The account's archive and every room's are one catch-up: the login is idle once all are in.
    beginCatchUp();
    // Pairs with beginCatchUp: finishEnteringRooms ends the login's catch-up only while this flag
    // is set, and clears it first, so the count is given back once.
    loginCatchUp_ = true;
    awaitingBookmarks_ = true;
    XmlElement iq("iq", XmppClient::kClientNs);
    iq.setAttribute("type", "get")
        .addChild(XmlElement("pubsub", kPubsubNs))
        .addChild(XmlElement("items", kPubsubNs))
        .setAttribute("node", kBookmarksNs);
    // Kept to be compared, not dereferenced. The reply may come after retireClient has moved this
    // link away, and must then leave the state of the next connection alone.
    auto* link = link_.get();
    link_->client.sendIq(
        std::move(iq), [this, link](const XmlElement& reply, const std::optional<ChatError>& error) {
            if (link != link_.get() || !store()) return;
            awaitingBookmarks_ = false;
            // emplace keeps the first entry for an id, so the order of filling decides the name: a
            // bookmark's "Class 3" stays when the store, added afterwards, has the same id with an
            // empty subject.
            std::map<std::string, std::string> rooms;  // group id -> name
            if (error) {
                // A server without bookmarks still has the rooms this device knows.
                core::debugLog("chat: no bookmarks to find the account's rooms in: " + error->description);
            } else if (const auto* pubsub = reply.child("pubsub", kPubsubNs)) {
                if (const auto* items = pubsub->child("items", kPubsubNs)) {
                    for (const auto& item : items->children()) {
                        auto group = bookmarkedGroup(item);
                        if (group) rooms.emplace(group->groupId, group->subject);
                    }
                }
            }
            // The store's groups are added even when the bookmarks arrived, so a group joined
            // while offline is entered now although no bookmark names it.
            for (const auto& group : store()->groups()) rooms.emplace(group.groupId, group.subject);
            for (const auto& [groupId, name] : rooms) joinBookmarkedGroup({groupId, name, false});
            tell([groups = joinedGroups()](ChatObserver& o) { o.didUpdateGroupList(groups, std::nullopt); });
            // Needed for the account without a room to enter, where no roomEntered will follow.
            // With rooms still in enteringRooms_ this call does nothing and the last roomEntered
            // finishes instead.
            finishEnteringRooms();
        });
}

// Gives a group only for an item whose id is a room address with an acceptable local name;
// AccountName::check returns an error, so a value there means rejection. A missing conference
// element costs the name, not the group.
std::optional<ChatGroup> XmppChatService::bookmarkedGroup(const XmlElement& item) const {
    if (item.name() != "item") return std::nullopt;
    auto group = link_->rooms.groupOf(item.attribute("id"));
    if (!group || AccountName::check(*group)) return std::nullopt;
    const auto* conference = item.child("conference", kBookmarksNs);
    return ChatGroup{*group, conference ? conference->attribute("name") : std::string(), false};
}

// Needs an open store, which both callers check first. It writes when the group is new or when an
// empty subject gains a name, so a bookmark with another name, or with none, leaves a stored
// subject as it is.
void XmppChatService::joinBookmarkedGroup(const ChatGroup& group) {
    auto groups = store()->groups();
    auto known = std::find_if(groups.begin(), groups.end(),
                              [&](const ChatGroup& g) { return g.groupId == group.groupId; });
    // No conversation yet: the group's first message makes its row.
    if (known == groups.end() || (known->subject.empty() && !group.subject.empty()))
        store()->saveGroup(group);
    if (link_->rooms.isInside(group.groupId)) return;
    // Noted before enter(), because roomEntered takes the id out again and the login's catch-up
    // ends when the set runs empty.
    enteringRooms_.insert(group.groupId);
    link_->rooms.enter(group.groupId);
}

void XmppChatService::finishEnteringRooms() {
    // All three conditions must hold. With rooms a and b awaited, the answer for a leaves {b} and
    // returns here; the answer for b empties the set and goes on. Rooms entered later, outside a
    // login, stop at loginCatchUp_.
    if (awaitingBookmarks_ || !enteringRooms_.empty() || !loginCatchUp_) return;
    loginCatchUp_ = false;
    endCatchUp();
    decideSubscriptions();
}

// True means the stanza is used up, which includes events from another sender, for another node or
// without an open store. False is left for stanzas that carry no pubsub event.
bool XmppChatService::takeBookmarkChange(const XmlElement& stanza) {
    const auto* event = stanza.child("event", kPubsubEventNs);
    if (!event) return false;
    // Only our own account's service speaks of our bookmarks.
    auto from = Jid::parse(stanza.attribute("from"));
    // A stanza without a sender passes, since XMPP takes it as coming from the account's own
    // server side. A sender that cannot be parsed is dropped like a foreign one.
    if (!stanza.attribute("from").empty() && (!from || from->bare() != link_->client.bareJid())) return true;
    const auto* items = event->child("items", kPubsubEventNs);
    if (!items || items->attribute("node") != kBookmarksNs || !store()) return true;
    for (const auto& change : items->children()) {
        if (change.name() == "retract") {
            auto group = link_->rooms.groupOf(change.attribute("id"));
            auto groups = store()->groups();
            if (!group || std::none_of(groups.begin(), groups.end(),
                                       [&](const ChatGroup& g) { return g.groupId == *group; }))
                continue;
            link_->rooms.leave(*group);
            // The room's members go with it, so a later subscription request from someone known
            // through this room alone is no longer accepted.
            members_.erase(*group);
            forgetGroup(*group, ChatError(ChatError::SessionEnded, "The group removed the account."));
        } else if (auto group = bookmarkedGroup(change)) {
            joinBookmarkedGroup(*group);
            tell([groups = joinedGroups()](ChatObserver& o) { o.didUpdateGroupList(groups, std::nullopt); });
        }
    }
    return true;
}

// Checks login, name and connection in that order. A failed check is answered through deliver;
// otherwise the completion waits in joining_ until roomEntered or retireClient answers it.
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
    // Saved only when unknown, so joining a group again does not blank the subject it already has.
    // Being in the store is also what makes enterEveryRoom pick it up at the next new session.
    if (std::none_of(groups.begin(), groups.end(),
                     [&](const ChatGroup& g) { return g.groupId == groupId; })) {
        store()->saveGroup({groupId, "", false});
        conversationForChatter(groupId, true);
    }
    if (!canTransmit()) {
        return answer(ChatError(ChatError::ServerNotReachable,
                                "Not connected: the group is entered when the connection is back."));
    }
    // Callers asking for the same group share one list, and a single roomEntered answers them all.
    // The completion is queued before enter() so that it is there when the answer comes.
    joining_[groupId].push_back(std::move(done));
    link_->rooms.enter(groupId);
}

// Takes the outcome of both kinds of entry, a join asked for by the app and a room entered at
// login or from a bookmark.
void XmppChatService::roomEntered(const std::string& groupId, const std::optional<ChatError>& error) {
    // Taken out before anything is called, so a completion that asks to join again starts a new
    // list. If nobody waited, the index makes an empty list and the erase removes it.
    auto waiting = std::move(joining_[groupId]);
    joining_.erase(groupId);
    // A room that refused us leaves the store, so the next session does not try it again from
    // there; a bookmark or a new join can still bring it back.
    if (error && store()) store()->removeGroup(groupId);
    for (auto& done : waiting) {
        if (done) deliver([done, error] { done(error); });
    }
    tell([groups = joinedGroups(), error](ChatObserver& o) { o.didUpdateGroupList(groups, error); });
    if (!error) {
        catchUp(groupId, link_->rooms.roomAddress(groupId));
        fetchMembers(groupId);
    }
    // Runs after fetchMembers has raised memberListsAwaited_. The other way round, the last room
    // could end the login with no list awaited, and decideSubscriptions would refuse this room's
    // members as strangers. Refused rooms count down here too, so they do not hold the login open.
    if (enteringRooms_.erase(groupId)) finishEnteringRooms();
}

void XmppChatService::roomLost(const std::string& groupId, const ChatError& reason) {
    members_.erase(groupId);
    forgetGroup(groupId, reason);
}

// The members are forgotten even without a connection; only telling the room needs one.
void XmppChatService::leaveRoom(const std::string& groupId) {
    members_.erase(groupId);
    if (canTransmit()) link_->rooms.leave(groupId);
}

// --- Members, and their subscriptions ---

void XmppChatService::fetchMembers(const std::string& groupId) {
    XmlElement iq("iq", XmppClient::kClientNs);
    iq.setAttribute("type", "get").setAttribute("to", link_->rooms.roomAddress(groupId));
    iq.addChild(XmlElement("query", kMucAdminNs))
        .addChild(XmlElement("item", kMucAdminNs))
        .setAttribute("affiliation", "member");
    // Raised here and lowered once by the reply. retireClient sets it to zero, so the link check
    // has to come before the decrement: a late reply would otherwise take it from 0 to below, and
    // it would no longer read as "none awaited".
    ++memberListsAwaited_;
    auto* link = link_.get();
    link_->client.sendIq(
        std::move(iq), [this, link, groupId](const XmlElement& reply, const std::optional<ChatError>& error) {
            if (link != link_.get()) return;
            --memberListsAwaited_;
            // The list is replaced as a whole, so people who left the room drop out. On an error
            // it stays empty, and the count still falls so that waiting requests get decided.
            auto& members = members_[groupId];
            members.clear();
            const auto* query = reply.child("query", kMucAdminNs);
            if (!error && query) {
                for (const auto& item : query->children()) {
                    if (auto jid = Jid::parse(item.attribute("jid")); jid && item.name() == "item")
                        members.insert(jid->bare());
                }
            }
            decideSubscriptions();
        });
}

// Uses up each "subscribe" presence, also those it ignores: requests from an address without a
// local part and from the account itself get no answer. The set holds bare addresses, so repeats
// before the decision are answered once.
bool XmppChatService::takeSubscriptionRequest(const XmlElement& presence) {
    if (presence.attribute("type") != "subscribe") return false;
    auto from = Jid::parse(presence.attribute("from"));
    if (from && !from->local.empty() && from->bare() != link_->client.bareJid()) {
        subscriptionRequests_.insert(from->bare());
        decideSubscriptions();
    }
    return true;
}

void XmppChatService::decideSubscriptions() {
    if (!link_ || !link_->client.isReady()) return;
    // Until every room has said who its members are, a stranger may still turn out to be one.
    const bool allKnown = !loginCatchUp_ && memberListsAwaited_ == 0;
    for (auto it = subscriptionRequests_.begin(); it != subscriptionRequests_.end();) {
        const auto& address = *it;
        bool member = std::any_of(members_.begin(), members_.end(),
                                  [&](const auto& room) { return room.second.count(address) > 0; });
        // Being a member of one room is enough to be accepted at once; a refusal has to wait until
        // no list is outstanding. The request stays in the set and is looked at again when a list
        // arrives or the login's catch-up ends.
        if (!member && !allKnown) {
            ++it;
            continue;
        }
        XmlElement answer("presence", XmppClient::kClientNs);
        answer.setAttribute("to", address).setAttribute("type", member ? "subscribed" : "unsubscribed");
        link_->client.send(answer);
        if (member) {
            // Both ways, as between members of one class: we see them as they see us.
            auto buddy = std::find_if(buddies_.begin(), buddies_.end(),
                                      [&](const BuddyEntry& b) { return addressOf(b.username) == address; });
            // A request of ours that is granted or still pending is not repeated. A buddy who only
            // sees us, or an address not in the buddy list, gets one.
            bool subscribed =
                buddy != buddies_.end() &&
                (buddy->subscription == BuddyEntry::Subscription::To ||
                 buddy->subscription == BuddyEntry::Subscription::Both || buddy->pendingApproval);
            if (!subscribed) {
                XmlElement request("presence", XmppClient::kClientNs);
                request.setAttribute("to", address).setAttribute("type", "subscribe");
                link_->client.send(request);
            }
        }
        // Last in the loop, because address refers to the element being erased; erase hands back
        // the next one.
        it = subscriptionRequests_.erase(it);
    }
}

}  // namespace chat
