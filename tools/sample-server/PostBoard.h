#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Value.h"

namespace sample {

// One kind of post (notices, class-space posts or topics) with the replies under each. Items
// keep the order they were given in, new ones first; replies keep theirs, new ones last, each
// with the floor it was written on (a deleted reply leaves its floor empty). Records are the
// shared values themselves: an edit through a found record edits the board.
class PostBoard {
  public:
    using NewId = std::function<std::string()>;

    // Takes an array of item records, each with an "id" and its "replies" array (taken out of
    // the record). Replies without an "id" get one from newId. On a bad record nothing more is
    // taken and error says why.
    bool load(const core::Value& items, const NewId& newId, std::string* error);

    const std::vector<core::Value>& items() const { return items_; }
    // Null when no item has that id.
    core::Value find(std::string_view id) const;
    void addFirst(core::Value record);
    bool remove(std::string_view id);

    // The item's replies in order (empty for an unknown item).
    core::Value replies(std::string_view itemId) const;
    // Sets the reply's "floor" and appends it; false for an unknown item.
    bool addReply(std::string_view itemId, core::Value reply);
    // The reply and the id of the item it answers.
    struct FoundReply {
        core::Value reply;
        std::string itemId;
    };
    std::optional<FoundReply> findReply(std::string_view replyId) const;
    bool removeReply(std::string_view replyId);

  private:
    struct Thread {
        core::Value replies = core::Value::array();
        long long lastFloor = 0;
    };
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    std::size_t indexOf(std::string_view id) const;

    std::vector<core::Value> items_;
    // Parallel to items_.
    std::vector<Thread> threads_;
};

}  // namespace sample
