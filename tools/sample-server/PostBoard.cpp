/*
 * Holds items and their reply threads in two vectors where the same index means the same item, so
 * each insertion or removal touches both. Item lookups go through indexOf, a walk from the front
 * that never matches an empty id. Replies are kept out of the item records and numbered as they
 * are added.
 */
#include "tools/sample-server/PostBoard.h"

namespace sample {

bool PostBoard::load(const core::Value& items, const NewId& newId, std::string* error) {
    if (!items.isArray()) {
        *error = "the posts are not an array";
        return false;
    }
    for (const auto& item : items.items()) {
        const std::string id = item["id"].toString();
        if (!item.isDictionary() || id.empty()) {
            *error = "a post without an \"id\"";
            return false;
        }
        // The search covers the whole board, so an id also clashes with items of an earlier load.
        if (!find(id).isNull()) {
            *error = "two posts with the id " + id;
            return false;
        }
        // Taken before the member is removed below: record shares the item's value, so the removal
        // also shows in the data passed in.
        const core::Value replies = item["replies"];
        core::Value record = item;
        record.remove("replies");
        items_.push_back(record);
        // The thread must exist before addReply uses the index of the item just added.
        threads_.emplace_back();
        for (const auto& reply : replies.items()) {
            core::Value copy = reply;
            if (copy["id"].toString().empty()) copy.set("id", newId());
            addReply(id, copy);
        }
    }
    return true;
}

std::size_t PostBoard::indexOf(std::string_view id) const {
    if (id.empty()) return kNone;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        if (items_[i]["id"].toString() == id) return i;
    }
    return kNone;
}

core::Value PostBoard::find(std::string_view id) const {
    const std::size_t index = indexOf(id);
    return index == kNone ? core::Value() : items_[index];
}

void PostBoard::addFirst(core::Value record) {
    items_.insert(items_.begin(), std::move(record));
    threads_.insert(threads_.begin(), Thread{});
}

bool PostBoard::remove(std::string_view id) {
    const std::size_t index = indexOf(id);
    if (index == kNone) return false;
    items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
    threads_.erase(threads_.begin() + static_cast<std::ptrdiff_t>(index));
    return true;
}

core::Value PostBoard::replies(std::string_view itemId) const {
    const std::size_t index = indexOf(itemId);
    return index == kNone ? core::Value::array() : threads_[index].replies;
}

bool PostBoard::addReply(std::string_view itemId, core::Value reply) {
    const std::size_t index = indexOf(itemId);
    if (index == kNone) return false;
    Thread& thread = threads_[index];
    // Counted from lastFloor and not from the list's size: after floors 1 to 3 with floor 2
    // deleted, the next reply gets 4. Floors given in the data are overwritten.
    reply.set("floor", std::to_string(++thread.lastFloor));
    thread.replies.append(std::move(reply));
    return true;
}

std::optional<PostBoard::FoundReply> PostBoard::findReply(std::string_view replyId) const {
    if (replyId.empty()) return std::nullopt;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        for (const auto& reply : threads_[i].replies.items()) {
            if (reply["id"].toString() == replyId) return FoundReply{reply, items_[i]["id"].toString()};
        }
    }
    return std::nullopt;
}

bool PostBoard::removeReply(std::string_view replyId) {
    const auto found = findReply(replyId);
    if (!found) return false;
    // This handle shares the thread's array, so removing from it changes the board; lastFloor
    // stays as it is.
    core::Value replies = threads_[indexOf(found->itemId)].replies;
    replies.removeAt(replies.indexOfIdentical(found->reply));
    return true;
}

}  // namespace sample
