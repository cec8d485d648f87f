#pragma once

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "platform/chat/ChatError.h"
#include "platform/chat/XmlElement.h"

namespace chat {

class XmppClient;

// The account's groups as rooms of the server's conference service (multi-user chat,
// XEP-0045): a room per group id at <group id>@<conference service>, entered under the
// account's name without the room's own history (the room's archive serves that). Rooms are
// open about who is in them, so each member's account is known by their name in the room.
class XmppRooms {
  public:
    static constexpr const char* kMucNs = "http://jabber.org/protocol/muc";
    static constexpr const char* kMucUserNs = "http://jabber.org/protocol/muc#user";

    struct Handlers {
        // Entering a room ended: in, or the room refused (the error).
        std::function<void(const std::string& groupId, const std::optional<ChatError>& error)> entered;
        // The account is no longer in a room it was in (sent away, or the room is gone).
        std::function<void(const std::string& groupId, const ChatError& reason)> removed;
    };

    XmppRooms(XmppClient& client, std::string service, std::string nick, Handlers handlers)
        : client_(client),
          service_(std::move(service)),
          nick_(std::move(nick)),
          handlers_(std::move(handlers)) {}

    std::string roomAddress(const std::string& groupId) const { return groupId + "@" + service_; }
    // The group of a room address, or nothing for an address that is not one of our rooms.
    std::optional<std::string> groupOf(const std::string& address) const;
    const std::string& nick() const { return nick_; }

    // The capabilities element our presence in each room carries; a new one goes to the rooms
    // we are in at once.
    void setCapabilities(XmlElement caps);
    void enter(const std::string& groupId);
    void leave(const std::string& groupId);
    bool isInside(const std::string& groupId) const { return inside_.count(groupId) > 0; }
    bool entering() const { return !entering_.empty(); }
    const std::set<std::string>& roomsEntering() const { return entering_; }

    // A presence from a room; true when it was one of ours.
    bool offer(const XmlElement& presence);
    // The account of the member under a nickname in the room (what the room told us), or the
    // nickname itself when the room did not say.
    std::string accountOf(const std::string& groupId, const std::string& nick) const;

  private:
    XmppClient& client_;
    std::string service_;
    std::string nick_;
    Handlers handlers_;
    XmlElement caps_;
    std::set<std::string> entering_;
    std::set<std::string> inside_;
    std::map<std::string, std::map<std::string, std::string>> members_;  // group -> nick -> account
};

}  // namespace chat
