#pragma once

#include <map>
#include <string>
#include <vector>

#include "tests/e2e/AppDump.h"

namespace e2e {

// What one run of the app left: how it ended, what it printed, the dumps its script wrote
// (by the file name the script gave, e.g. "dump start.json") and where its screenshots went.
struct AppRun {
    bool finished = false;  // ended by itself within the time limit
    bool crashed = false;   // ended by a signal
    int exitCode = -1;      // the automation's status: 0 when every command succeeded
    std::string standardOutput;
    std::string standardError;
    std::map<std::string, AppDump> dumps;
    std::vector<std::string> screenshots;

    // Ended by itself, with every command of the script done.
    bool succeeded() const { return finished && !crashed && exitCode == 0; }
    // The dump the script wrote under this name; a null dump (and a failed test) when none.
    const AppDump& dump(const std::string& name) const;
    // How the run ended and its stderr, for failure messages.
    std::string describe() const;
};

}  // namespace e2e
