/*
 * Keeps the accounts in one in-memory list that the lookups scan from front to back. load() checks
 * a whole array of records before it replaces the list, and add() appends one new record. The
 * finders hand out the stored record itself, so publicRecord() has to copy it before dropping the
 * password.
 */
#include "tools/sample-server/UserDirectory.h"

#include <charconv>

#include "tools/sample-server/AccountRules.h"

namespace sample {
namespace {

bool hasText(const core::Value& record, std::string_view key) {
    return record.get(key).isString() && !record.get(key).str().empty();
}

// Gives 0 unless the whole id parses as a number in range: "1007" gives 1007, "12a" gives 0, so
// such ids have no effect on the next id in add().
long long numericId(const std::string& id) {
    long long n = 0;
    const auto [end, ec] = std::from_chars(id.data(), id.data() + id.size(), n);
    return ec == std::errc() && end == id.data() + id.size() ? n : 0;
}

}  // namespace

bool UserDirectory::load(const core::Value& records, std::string* error) {
    if (!records.isArray()) {
        *error = "the user list is not a JSON array";
        return false;
    }
    std::vector<core::Value> loaded;
    // Accepted records gather here, so users_ stays as it was if a later record is refused, and
    // the finders can look for duplicates among the earlier ones.
    UserDirectory seen;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const core::Value record = records.at(i);
        const std::string where = "user #" + std::to_string(i + 1);
        if (!record.isDictionary()) {
            *error = where + " is not an object";
            return false;
        }
        for (const char* key : {"userid", "username", "password"}) {
            if (!hasText(record, key)) {
                *error = where + " has no text \"" + key + "\"";
                return false;
            }
        }
        for (const auto& [key, value] : record.members()) {
            if (!value.isString()) {
                *error = where + ": \"" + std::string(key) + "\" is not a string";
                return false;
            }
        }
        // findByLogin() also compares mobile and email, so a user name equal to an earlier
        // record's mobile or email is refused too.
        if (!seen.findById(record["userid"].str()).isNull() ||
            !seen.findByLogin(record["username"].str()).isNull()) {
            *error = where + " repeats a user id or user name";
            return false;
        }
        seen.users_.push_back(record);
    }
    users_ = std::move(seen.users_);
    return true;
}

core::Value UserDirectory::findById(std::string_view userid) const {
    if (userid.empty()) return {};
    for (const auto& user : users_) {
        if (user["userid"].str() == userid) return user;
    }
    return {};
}

core::Value UserDirectory::findByLogin(std::string_view name) const {
    // Without this, an empty name would match the empty mobile or email that add() stores.
    if (name.empty()) return {};
    for (const auto& user : users_) {
        if (user["username"].str() == name) return user;
    }
    // A second pass, so that a user name match anywhere in the list beats a mobile or email match
    // in an earlier record.
    for (const auto& user : users_) {
        if (user["mobile"].str() == name || user["email"].str() == name) return user;
    }
    return {};
}

core::Value UserDirectory::add(std::string_view username, std::string_view password,
                               std::string_view usertype) {
    // The floor for new ids: an empty list gives "1001", while "1004" and "abc" give "1005".
    long long next = 1000;
    for (const auto& user : users_) next = std::max(next, numericId(user["userid"].str()));
    const bool mobile = isMobileNumber(username);
    core::Value user = core::Value::dictionary({
        {"userid", std::to_string(next + 1)},
        {"username", username},
        {"password", password},
        {"usertype", usertype},
        {"name", username},
        {"nickname", ""},
        {"mobile", mobile ? username : std::string_view{}},
        {"email", mobile ? std::string_view{} : username},
        {"classid", ""},
        {"joinclass", "0"},
        {"headphoto", ""},
        {"point", "0"},
        {"noticeid", ""},
        {"teach", ""},
    });
    users_.push_back(user);
    return user;
}

std::vector<std::string> UserDirectory::userIds() const {
    std::vector<std::string> ids;
    for (const auto& user : users_) ids.push_back(user["userid"].str());
    return ids;
}

core::Value UserDirectory::publicRecord(const core::Value& user) {
    core::Value copy = user.deepCopy();
    copy.remove("password");
    return copy;
}

}  // namespace sample
