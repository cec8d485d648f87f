#pragma once

#include "tools/sample-server/OperationTable.h"

namespace sample {

// The file manager: "getfilelist", "viewfile" and "getdownloadlist" over the shared files.
void addFileOperations(OperationTable& table);

}  // namespace sample
