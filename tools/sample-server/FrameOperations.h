#pragma once

#include "tools/sample-server/OperationTable.h"

namespace sample {

// "gethomenoread", "userlogout", the like toggles and the upload "upfilelist".
void addFrameOperations(OperationTable& table);

}  // namespace sample
