/*
 * Decides who counts as a class member and builds the roster row shown for one, filling gaps in
 * the entry from the user's account.
 */
#include "tools/sample-server/ClassMembership.h"

namespace sample {

bool belongsTo(const core::Value& user, std::string_view classId) {
    // A matching "classid" is not enough: with "joinclass" "2", an application still waiting, the
    // user is not yet a member.
    return !classId.empty() && user["classid"].str() == classId && user["joinclass"].str() == "1";
}

core::Value memberRow(const SampleState& state, const core::Value& member) {
    const std::string userId = member["userid"].toString();
    const core::Value account = state.users.findById(userId);
    std::string name = member["username"].toString();
    if (name.empty()) name = account["nickname"].toString();
    if (name.empty()) name = account["name"].toString();
    // Presence decides here, unlike for the name: an entry with an empty "headphoto" keeps it and
    // does not take the account's.
    const std::string avatar =
        member.contains("headphoto") ? member["headphoto"].toString() : account["headphoto"].toString();
    return core::Value::dictionary({{"userid", userId}, {"username", name}, {"headphoto", avatar}});
}

}  // namespace sample
