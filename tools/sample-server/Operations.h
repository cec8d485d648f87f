#pragma once

#include "tools/sample-server/OperationTable.h"

namespace sample {

// The table of every operation the server knows.
OperationTable allOperations();

}  // namespace sample
