/*
 * Keeps likes as a set of marks, where a mark's presence is the like itself, so a user counts at
 * most once per item.
 */
#include "tools/sample-server/LikeBook.h"

namespace sample {

bool LikeBook::toggle(std::string_view kind, std::string_view itemId, std::string_view userId) {
    auto mark = std::make_tuple(std::string(kind), std::string(itemId), std::string(userId));
    // The erase is also the test: removing one mark means the user liked the item until now.
    if (marks_.erase(mark) > 0) return false;
    marks_.insert(std::move(mark));
    return true;
}

bool LikeBook::likes(std::string_view kind, std::string_view itemId, std::string_view userId) const {
    return marks_.contains(std::make_tuple(std::string(kind), std::string(itemId), std::string(userId)));
}

std::size_t LikeBook::count(std::string_view kind, std::string_view itemId) const {
    std::size_t n = 0;
    // This walks the marks of all kinds and items, so its cost grows with the whole book.
    for (const auto& [k, item, user] : marks_) {
        if (k == kind && item == itemId) ++n;
    }
    return n;
}

}  // namespace sample
