#pragma once

#include <optional>
#include <string>

#include "platform/core/Value.h"

// A class member of the contacts page.
struct Buddy {
    std::string username;
    // The avatar's address; may be empty.
    std::string headphoto;
    // The member's chat account: "zel" followed by the application user id.
    std::string userid;

    // From an item of "addresslist"; nothing for an item that names no user (it has no chat
    // account to open).
    static std::optional<Buddy> fromAddressItem(const core::Value& item);
    // "otherHead", "otherId" and "userName" of the peer, each only when not empty; the chat
    // account or, as the class address book hands it, the bare user id as "otherId".
    static core::Value personInfo(const std::string& head, const std::string& otherId,
                                  const std::string& name);
};
