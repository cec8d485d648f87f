#pragma once

#include "tools/sample-server/OperationTable.h"

namespace sample {

// The class tab: "getclassadlist" (adverts), "getclasshomelist" (the class home feed of notices
// and class-space posts, newest first, in pages), "getclasslist" (the user's classes), "joinclass"
// (an application the class's head teacher accepts later, see JoinBook), and the sign-in roster
// of an item: "getcontsignlist" and "addsign".
void addClassOperations(OperationTable& table);

}  // namespace sample
