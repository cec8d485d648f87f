#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "platform/core/Value.h"
#include "tools/sample-server/PostBoard.h"

namespace sample {

// The notices (in their categories), the class-space posts and the forum topics, with their
// replies, and which user has opened which notice. Loaded from the data folder's
//   notices.json     {"categories": [...], "notices": [...]}; a notice's "readby" lists the
//                    users who have opened it
//   classspace.json  {"posts": [...]}
//   topics.json      {"topics": [...]}
// A file that is missing leaves its part empty.
struct PostBook {
    core::Value categories = core::Value::array();
    PostBoard notices;
    PostBoard spaces;
    PostBoard topics;

    bool load(const std::filesystem::path& folder, std::string_view baseUrl, std::string* error);
    // More class-space posts (with their "replies"), after those of classspace.json.
    bool addSpacePosts(const core::Value& posts, std::string* error);

    // Ids for everything created here (items and replies alike), above every id of the data.
    std::string newId();

    void markRead(std::string_view noticeId, std::string_view userId);
    bool hasRead(std::string_view noticeId, std::string_view userId) const;

    // Whether the class sees the notice: its "classid" names the class among others ("101,102"),
    // or is empty (every class).
    static bool isVisibleIn(const core::Value& notice, std::string_view classId);

    // The category of that "id" (null when none).
    core::Value findCategory(std::string_view categoryId) const;

  private:
    void noteId(const core::Value& id);

    long long lastId_ = 0;
    std::set<std::pair<std::string, std::string>, std::less<>> read_;
};

}  // namespace sample
