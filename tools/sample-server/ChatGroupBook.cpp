/*
 * Checks a parsed group list and keeps it in file order; lookups by id walk that list and give the
 * first match.
 */
#include "tools/sample-server/ChatGroupBook.h"

namespace sample {

bool ChatGroupBook::load(const core::Value& data, std::string* error) {
    const core::Value list = data["groups"];
    if (!list.isArray()) {
        *error = "\"groups\" is not an array";
        return false;
    }
    // Groups gather in a local vector and replace the stored ones only once the whole list has
    // passed, so a failed load leaves the earlier groups as they were.
    std::vector<core::Value> groups;
    for (const auto& group : list.items()) {
        if (!group["groupid"].isString() || group["groupid"].str().empty() || !group["name"].isString()) {
            *error = "a group without a \"groupid\" or a \"name\"";
            return false;
        }
        groups.push_back(group);
    }
    groups_ = std::move(groups);
    return true;
}

core::Value ChatGroupBook::find(std::string_view groupId) const {
    for (const auto& group : groups_) {
        if (group["groupid"].str() == groupId) return group;
    }
    return {};
}

}  // namespace sample
