#pragma once

#include <string>

namespace e2e {

// Where the scenarios find the app, the sample server and the checkout's scripts and data,
// worked out at run time from the test binary's place in the build folder (<build>/tests) and
// the app's resources folder (<checkout>/resources): no build path is compiled in, so a fresh
// clone's build still hits the compiler cache.
class E2ePaths {
  public:
    static std::string binDir();     // <build>/bin
    static std::string sourceDir();  // the checkout
    static std::string shotsDir();   // <build>/e2e-shots
};

}  // namespace e2e
