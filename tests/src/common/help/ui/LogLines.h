/*
 * Gathers debug log lines in arrival order through a sink that points at this object; the
 * destructor swaps in an empty sink.
 */
#pragma once

#include <string>
#include <vector>

#include "platform/core/Log.h"

// Collects the debug log while it lives.
class LogLines {
  public:
    LogLines() {
        core::setLogSink([this](const std::string& line) { lines.push_back(line); });
    }
    ~LogLines() { core::setLogSink({}); }
    LogLines(const LogLines&) = delete;
    LogLines& operator=(const LogLines&) = delete;
    std::vector<std::string> lines;
};
