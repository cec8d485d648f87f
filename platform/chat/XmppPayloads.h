#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/chat/BuddyEntry.h"
#include "platform/chat/PushOptions.h"
#include "platform/chat/XmlElement.h"

namespace chat {

// The requests the service sends and how it reads their answers: the roster (buddy list) and
// the push options kept in the account's private storage on the server.
class XmppPayloads {
  public:
    static constexpr const char* kRosterNs = "jabber:iq:roster";
    static constexpr const char* kPrivateNs = "jabber:iq:private";
    static constexpr const char* kPushOptionsNs = "urn:parents:chat:push-options";

    static XmlElement rosterGet();
    // The buddies in a roster result or push; `domain` is the account's own (its buddies are
    // named by account name alone). Items without an address are skipped. A push may hold
    // removals: those entries come back in `removed`.
    static std::vector<BuddyEntry> rosterItems(const XmlElement& query, const std::string& domain,
                                               std::vector<std::string>* removed = nullptr);

    static XmlElement pushOptionsGet();
    static XmlElement pushOptionsSet(const PushOptions& options);
    // The stored options in a private-storage result; defaults for anything missing or out
    // of range, nothing when the account stored none.
    static std::optional<PushOptions> pushOptions(const XmlElement& result);
};

}  // namespace chat
