#pragma once

#include "tools/sample-server/OperationTable.h"

namespace sample {

// The parents' meetings of a class (see MeetingBook): "getparentmeetlist" (pages of 20, newest
// first), "addparentmeet", "updateparentmee", "deleteparentmeet" (the creator's own) and
// "stopparentmeet" (by the creator or the class's teacher; the meeting's chat then only shows
// its history).
void addMeetingOperations(OperationTable& table);

}  // namespace sample
