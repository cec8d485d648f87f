#pragma once

namespace desktopTests {

// True when the tests run against their private X server (else they skip).
bool hasXServer();

}  // namespace desktopTests
