#pragma once

#include "tools/sample-server/OperationTable.h"

namespace sample {

// The chat's directory and contacts: "getnickheadlist" (names and pictures of people and
// groups by id, with a group's parents' meeting), "getaddresslist" (a class's teacher and
// members but the asking user) and "getgrouplist" (the chat groups the user belongs to).
void addChatDirectoryOperations(OperationTable& table);

}  // namespace sample
