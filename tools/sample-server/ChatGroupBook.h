#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Value.h"

namespace sample {

// The chat groups of the messages tab's "我的群", loaded from groups.json:
//   {"groups": [{"groupid", "name", "imagepath", "classid"? | "members"? [user ids],
//                "meetid"?, "status"?}]}
// A group with a "classid" is the class's: its members and its teacher belong to it; the others
// list their members. A parents' meeting held in a group carries its "meetid" and its "status"
// ("1" running, "0" ended).
class ChatGroupBook {
  public:
    bool load(const core::Value& data, std::string* error);
    // Null when no group has that id.
    core::Value find(std::string_view groupId) const;
    const std::vector<core::Value>& groups() const { return groups_; }

  private:
    std::vector<core::Value> groups_;
};

}  // namespace sample
