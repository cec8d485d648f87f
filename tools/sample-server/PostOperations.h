#pragma once

#include "tools/sample-server/OperationTable.h"

namespace sample {

// Notices with their categories and publishing range, class-space posts and forum topics:
// reading one with its replies, replying, creating, deleting one's own.
void addPostOperations(OperationTable& table);

}  // namespace sample
