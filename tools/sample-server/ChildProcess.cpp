/*
 * Launches programs through posix_spawnp, which looks a bare name up in PATH, and passes on this
 * process's environment.
 */
#include "tools/sample-server/ChildProcess.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>

extern char** environ;

namespace sample {

pid_t startProcess(const std::string& program, const std::vector<std::string>& args) {
    std::vector<std::string> words{program};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // The pointers lead into the strings of words, so that vector must be complete before this
    // loop and must outlive the spawn call.
    for (auto& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return -1;
    return pid;
}

// True means the program started and the wait is over, whatever its exit status.
bool runProcess(const std::string& program, const std::vector<std::string>& args) {
    const pid_t pid = startProcess(program, args);
    if (pid < 0) return false;
    // With SIGCHLD ignored the wait still lasts until the child ends, then says ECHILD.
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    return true;
}

}  // namespace sample
