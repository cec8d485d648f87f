/*
 * Holds the class tab's adverts, rosters and sign-ins in memory, filled from parsed data and then
 * extended by later calls. Loading goes through the same isMember and sign that serve the
 * operations, so both follow one rule for duplicates: a user is on a class's roster once, and a
 * sign-in is one pair of item and user.
 */
#include "tools/sample-server/ClassHomeBook.h"

namespace sample {

bool ClassHomeBook::load(const core::Value& data, std::string* error) {
    const core::Value adverts = data.contains("adverts") ? data["adverts"] : core::Value::array();
    if (!adverts.isArray()) {
        *error = "the adverts are not an array";
        return false;
    }
    for (const auto& advert : adverts.items()) {
        if (!advert.isDictionary() || advert["imagepath"].toString().empty()) {
            *error = "an advert without an \"imagepath\"";
            return false;
        }
    }
    for (const auto& [id, list] : data["members"].members()) {
        const std::string classId(id);
        if (!list.isArray()) {
            *error = "the members of class " + classId + " are not an array";
            return false;
        }
        for (const auto& member : list.items()) {
            if (member["userid"].toString().empty()) {
                *error = "a member of class " + classId + " without a \"userid\"";
                return false;
            }
            // Looks among the entries this loop has already stored, so the second entry of a user
            // in the same class is refused, while the same user may be on the rosters of two
            // classes.
            if (isMember(classId, member["userid"].str())) {
                *error = "user " + member["userid"].str() + " is twice in class " + classId;
                return false;
            }
            members_[classId].push_back(member);
        }
    }
    for (const auto& [itemId, users] : data["signed"].members()) {
        for (const auto& user : users.items()) sign(std::string(itemId), user.toString());
    }
    adverts_ = adverts;
    return true;
}

std::vector<core::Value> ClassHomeBook::members(std::string_view classId) const {
    // The map's transparent comparison lets a string_view be looked up without building a string.
    const auto it = members_.find(classId);
    return it == members_.end() ? std::vector<core::Value>{} : it->second;
}

bool ClassHomeBook::isMember(std::string_view classId, std::string_view userId) const {
    const auto it = members_.find(classId);
    if (it == members_.end() || userId.empty()) return false;
    for (const auto& member : it->second) {
        if (member["userid"].str() == userId) return true;
    }
    return false;
}

void ClassHomeBook::addMember(const std::string& classId, const std::string& userId,
                              const std::string& name) {
    if (isMember(classId, userId)) return;
    core::Value member = core::Value::dictionary({{"userid", userId}});
    // Without a name the entry has no "username" at all, and memberRow then takes the name from
    // the account.
    if (!name.empty()) member.set("username", name);
    members_[classId].push_back(member);
}

bool ClassHomeBook::hasSigned(std::string_view itemId, std::string_view userId) const {
    return signed_.find(std::make_pair(std::string(itemId), std::string(userId))) != signed_.end();
}

void ClassHomeBook::sign(const std::string& itemId, const std::string& userId) {
    // The set ignores a pair it already holds, so signing twice changes nothing here.
    signed_.emplace(itemId, userId);
}

}  // namespace sample
