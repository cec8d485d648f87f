#pragma once

#include <string>

namespace testsupport {

// Where a test puts a picture for a person to look at: renders/<fileName> beside the test
// binary in the build folder, whichever folder the test was started from. Makes the folder.
std::string renderPath(const std::string& fileName);

}  // namespace testsupport
