#pragma once

#include <sys/types.h>
#include <string>
#include <vector>

namespace sample {

// Starts a program with arguments (no shell, so nothing in them is interpreted) and returns at
// once. Its pid, or -1 when it could not be started. The caller reaps it, or ignores SIGCHLD.
pid_t startProcess(const std::string& program, const std::vector<std::string>& args);
// Starts it and waits until it has ended; false when it could not be started.
bool runProcess(const std::string& program, const std::vector<std::string>& args);

}  // namespace sample
