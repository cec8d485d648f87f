#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace core {

// The console debug log: one line per call on standard error, nothing written to files.
void debugLog(std::string_view line);

// Tests can read what was logged. The sink gets each line; an empty sink restores stderr.
void setLogSink(std::function<void(const std::string&)> sink);

}  // namespace core
