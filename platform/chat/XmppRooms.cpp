/*
 * Follows the account's rooms through the presences it sends and those offer() receives. A group
 * waits in entering_ from enter() until the room sends back the account's own presence, which
 * moves it to inside_; an error, leave() or an unavailable presence for the account takes it out.
 * Along the way offer() notes who stands behind each nickname, and accountOf() reads that.
 */
#include "platform/chat/XmppRooms.h"

#include "platform/chat/Jid.h"
#include "platform/chat/XmppClient.h"

namespace chat {

namespace {

constexpr const char* kStanzasNs = "urn:ietf:params:xml:ns:xmpp-stanzas";

bool hasStatus(const XmlElement& x, const char* code) {
    for (const auto& status : x.children()) {
        if (status.name() == "status" && status.attribute("code") == code) return true;
    }
    return false;
}

// The human-readable text element shares the namespace of the condition, so it is skipped: a text
// followed by forbidden gives "forbidden".
std::string conditionOf(const XmlElement& error) {
    for (const auto& child : error.children()) {
        if (child.xmlns() == kStanzasNs && child.name() != "text") return child.name();
    }
    return "undefined-condition";
}

}  // namespace

std::optional<std::string> XmppRooms::groupOf(const std::string& address) const {
    auto jid = Jid::parse(address);
    if (!jid || jid->domain != service_ || jid->local.empty()) return std::nullopt;
    return jid->local;
}

void XmppRooms::setCapabilities(XmlElement caps) {
    caps_ = std::move(caps);
    for (const auto& group : inside_) {
        // Without the muc x element that enter() adds, this presence is an update to a room
        // already joined and not a new join.
        XmlElement presence("presence", XmppClient::kClientNs);
        presence.setAttribute("to", roomAddress(group) + "/" + nick_);
        presence.addChild(caps_);
        client_.send(presence);
    }
}

void XmppRooms::enter(const std::string& groupId) {
    if (inside_.count(groupId) || entering_.count(groupId)) {
        // A group already inside is answered at once. One still entering gets no second presence,
        // and the room's pending answer will call the handler.
        if (inside_.count(groupId) && handlers_.entered) handlers_.entered(groupId, std::nullopt);
        return;
    }
    entering_.insert(groupId);
    XmlElement presence("presence", XmppClient::kClientNs);
    presence.setAttribute("to", roomAddress(groupId) + "/" + nick_);
    presence.addChild(XmlElement("x", kMucNs))
        .addChild(XmlElement("history", kMucNs))
        .setAttribute("maxstanzas", "0");
    if (!caps_.name().empty()) presence.addChild(caps_);
    client_.send(presence);
}

void XmppRooms::leave(const std::string& groupId) {
    // Forgetting the group before sending means the room's unavailable answer finds nothing in
    // inside_, so a wanted exit is not reported as a removal.
    entering_.erase(groupId);
    inside_.erase(groupId);
    members_.erase(groupId);
    XmlElement presence("presence", XmppClient::kClientNs);
    presence.setAttribute("to", roomAddress(groupId) + "/" + nick_).setAttribute("type", "unavailable");
    client_.send(presence);
}

bool XmppRooms::offer(const XmlElement& presence) {
    auto from = Jid::parse(presence.attribute("from"));
    if (!from) return false;
    auto group = groupOf(from->bare());
    if (!group) return false;
    const auto& nick = from->resource;
    auto type = presence.attribute("type");
    if (type == "error") {
        // erase gives the number removed, so only an error that answers a pending enter() reaches
        // the handler; other errors from the room are just taken in.
        if (entering_.erase(*group)) {
            const auto* error = presence.child("error", XmppClient::kClientNs);
            auto condition = error ? conditionOf(*error) : std::string("undefined-condition");
            if (handlers_.entered)
                handlers_.entered(*group, ChatError(ChatError::RequestFailed,
                                                    "The group refused the account: " + condition));
        }
        return true;
    }
    const auto* x = presence.child("x", kMucUserNs);
    const auto* item = x ? x->child("item", kMucUserNs) : nullptr;
    // Status 110 marks a presence as the account's own.
    bool self = x && hasStatus(*x, "110");
    if (type == "unavailable") {
        members_[*group].erase(nick);
        if (self && inside_.erase(*group)) {
            entering_.erase(*group);
            // In XEP-0045 these codes mean a kick, a ban and a removal after a change of
            // affiliation. An exit with none of them and no destroy element clears the state
            // without calling the handler.
            bool kicked = x && (hasStatus(*x, "307") || hasStatus(*x, "301") || hasStatus(*x, "321"));
            bool gone = x && x->child("destroy", kMucUserNs);
            if ((kicked || gone) && handlers_.removed) {
                handlers_.removed(
                    *group, ChatError(ChatError::SessionEnded,
                                      gone ? "The group was closed." : "The group removed the account."));
            }
        }
        return true;
    }
    if (item) {
        auto real = Jid::parse(item->attribute("jid"));
        if (real && !nick.empty()) {
            // Members of our own server by account name, others by their address.
            auto domain = client_.bareJid().substr(client_.bareJid().find('@') + 1);
            members_[*group][nick] = real->domain == domain ? real->local : real->bare();
        }
    }
    // A room sends the other occupants' presences before the account's own, so members_ is filled
    // when the handler runs. Later presences of the account find nothing in entering_ and do not
    // report again.
    if (self && entering_.erase(*group)) {
        inside_.insert(*group);
        if (handlers_.entered) handlers_.entered(*group, std::nullopt);
    }
    return true;
}

std::string XmppRooms::accountOf(const std::string& groupId, const std::string& nick) const {
    auto room = members_.find(groupId);
    // find is used so that a lookup adds no entry for an unknown room or nickname.
    if (room != members_.end()) {
        auto member = room->second.find(nick);
        if (member != room->second.end()) return member->second;
    }
    return nick;
}

}  // namespace chat
