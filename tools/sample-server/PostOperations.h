#pragma once

#include <string>
#include <string_view>

#include "tools/sample-server/OperationTable.h"
#include "tools/sample-server/PostBoard.h"

namespace sample {

// What a list shows of an item besides its record: the number of its replies, its likes (the
// data's "assist" and the like book's marks under that like operation) and whether the asking
// user ("userid" of the form) likes it.
struct ItemCounts {
    std::string reply, assist, status;
};
ItemCounts countsOf(const OperationContext& context, const PostBoard& board, const core::Value& record,
                    std::string_view likeKind);

// A topic or a class-space post as its list and its detail send it: with its uploaded pictures
// and movie, its reply count, its likes and whether the asking user likes it.
core::Value presentTopic(OperationContext& context, const core::Value& record);
core::Value presentSpace(OperationContext& context, const core::Value& record);

// Notices with their categories and publishing range, class-space posts and forum topics:
// reading one with its replies, replying, creating, deleting one's own.
void addPostOperations(OperationTable& table);

}  // namespace sample
