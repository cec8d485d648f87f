#pragma once

#include "tools/sample-server/OperationTable.h"

namespace sample {

// Sign-in, registration, verification codes, password, profile and feedback.
void addAccountOperations(OperationTable& table);

}  // namespace sample
