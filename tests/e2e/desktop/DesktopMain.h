#pragma once

#include <string>

namespace desktopE2e {

// True when the scenarios run against their private X server (else they skip).
bool hasXServer();
// That server's display (":N").
std::string display();
// Whether that server still runs, else how it ended: for a failure's message.
std::string xServerState();

}  // namespace desktopE2e
