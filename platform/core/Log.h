#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace core {

// The console debug log: one line per call on standard error, nothing written to files.
void debugLog(std::string_view line);

// Tests can read what was logged. The sink gets each line; an empty sink restores stderr.
void setLogSink(std::function<void(const std::string&)> sink);

// A developer's trace (what a gesture asked, step by step): goes to the debug log only when
// traces are on, which they are when the environment variable PARENTS_TRACE is set to
// anything but "0" or empty; a user's terminal stays quiet.
void traceLog(std::string_view line);
bool tracesEnabled();
void setTracesEnabled(bool enabled);

}  // namespace core
