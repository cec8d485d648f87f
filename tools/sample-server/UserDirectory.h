#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Value.h"

namespace sample {

// The accounts: user records as the app reads them, plus the password, which stays here.
// Records are shared values; an edit through a found record edits the directory.
class UserDirectory {
  public:
    // Takes an array of user records. Each needs string "userid", "username" and "password";
    // ids and user names are unique. On a bad record nothing is taken and error says why.
    bool load(const core::Value& records, std::string* error);

    // Null when no record has that id.
    core::Value findById(std::string_view userid) const;
    // By "username", then by "mobile" or "email": the app's sign-in takes any of them.
    core::Value findByLogin(std::string_view name) const;

    // A new account with the next free numeric id; every key the app reads is present.
    core::Value add(std::string_view username, std::string_view password, std::string_view usertype);

    std::vector<std::string> userIds() const;

    // The record as sent to the app: a copy without the password.
    static core::Value publicRecord(const core::Value& user);

  private:
    std::vector<core::Value> users_;
};

}  // namespace sample
