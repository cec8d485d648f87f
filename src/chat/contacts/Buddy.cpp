/*
 * Turns one address-list item into a Buddy, and a peer's details into the dictionary that a chat
 * screen request carries.
 */
#include "src/chat/contacts/Buddy.h"

#include "src/common/help/CreationUIItemHelper.h"

namespace {

std::string text(const core::Value& item, const char* key) {
    const core::Value value = item.get(key);
    return isEmptyString(value) ? std::string() : value.str();
}

}  // namespace

std::optional<Buddy> Buddy::fromAddressItem(const core::Value& item) {
    if (!item.isDictionary()) return std::nullopt;
    // The id may come as a number or as text: 42 and "42" both end as "zel42". Without one, the
    // bare prefix would look like an account.
    const std::string userId =
        item.get("userid").isNumber() ? item.get("userid").toString() : text(item, "userid");
    if (userId.empty()) return std::nullopt;
    return Buddy{text(item, "username"), text(item, "headphoto"), "zel" + userId};
}

core::Value Buddy::personInfo(const std::string& head, const std::string& otherId, const std::string& name) {
    core::Value info = core::Value::dictionary();
    if (!head.empty()) info.set("otherHead", head);
    if (!otherId.empty()) info.set("otherId", otherId);
    if (!name.empty()) info.set("userName", name);
    return info;
}
