#pragma once

#include <string>

namespace chat {

// One entry of the account's buddy list (its roster on the server).
struct BuddyEntry {
    enum class Subscription { None, To, From, Both };

    // The buddy's chat account name (the part before the domain; a full address when the
    // buddy lives on another domain).
    std::string username;
    std::string nickname;
    Subscription subscription = Subscription::None;
    // A subscription request of ours is waiting for the buddy's answer.
    bool pendingApproval = false;

    friend bool operator==(const BuddyEntry&, const BuddyEntry&) = default;
};

}  // namespace chat
