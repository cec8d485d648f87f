#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Value.h"

namespace sample {

// What the class tab shows besides the posts: the adverts, the members of each class (the
// people of a notice's sign-in roster) and who has signed in for which item. Loaded from
// classhome.json:
//   {"adverts": [{"id", "type", "title", "imagepath", "content"}],
//    "members": {"<class id>": [{"userid", "username"?, "headphoto"?}]},
//    "signed": {"<item id>": [user ids]},
//    "posts": [older class-space posts, as in classspace.json]}
// A member with an account takes the name and avatar of that account; the others carry their
// own. The posts go to the post book (PostBook::addSpacePosts).
class ClassHomeBook {
  public:
    bool load(const core::Value& data, std::string* error);

    const core::Value& adverts() const { return adverts_; }
    // The member entries of the class, in roster order (empty for an unknown class).
    std::vector<core::Value> members(std::string_view classId) const;
    bool isMember(std::string_view classId, std::string_view userId) const;
    // Appended to the roster, under the name given when not empty, unless already there.
    void addMember(const std::string& classId, const std::string& userId, const std::string& name = {});

    bool hasSigned(std::string_view itemId, std::string_view userId) const;
    void sign(const std::string& itemId, const std::string& userId);

  private:
    core::Value adverts_ = core::Value::array();
    std::map<std::string, std::vector<core::Value>, std::less<>> members_;
    std::set<std::pair<std::string, std::string>, std::less<>> signed_;
};

}  // namespace sample
