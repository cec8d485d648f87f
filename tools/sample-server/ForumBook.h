#pragma once

#include <string>
#include <string_view>

#include "platform/core/Value.h"

namespace sample {

// The community tab's adverts and its forums, loaded from forums.json:
//   {"adverts": [{"id", "type", "title", "imagepath", "content"}],
//    "forums": [{"id", "type", "title", "content", "imagepath", "topic"?}]}
// A forum of "type" "2" is the market's entry; it holds no topics, and its "topic" is the text
// its row shows after "话题：". The topics themselves are the post book's.
class ForumBook {
  public:
    bool load(const core::Value& data, std::string* error);

    const core::Value& adverts() const { return adverts_; }
    const core::Value& forums() const { return forums_; }
    // Null when no forum has that "id".
    core::Value find(std::string_view forumId) const;

  private:
    core::Value adverts_ = core::Value::array();
    core::Value forums_ = core::Value::array();
};

}  // namespace sample
