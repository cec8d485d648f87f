#pragma once

#include "tools/sample-server/OperationTable.h"

namespace sample {

// The community tab and the lists of topics and class-space posts: "getforumadlist",
// "getforumlist", "gettopiclist" and "getclassspacelist".
void addCommunityOperations(OperationTable& table);

}  // namespace sample
