#pragma once

#include "tools/sample-server/OperationTable.h"

namespace sample {

// Applications and approvals: "getapprovecount", "getapprovetypelist", "getapprovelist",
// "getapproveinfo", "getapproveslist", "addapprove", "submitapprove", "removeapprove",
// "copyapprove". The caller is the form's "userid": a user of the directory, or an approver of
// the approval data (who decides through these operations without the parents' app).
void addApprovalOperations(OperationTable& table);

}  // namespace sample
