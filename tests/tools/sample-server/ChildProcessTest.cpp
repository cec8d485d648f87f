/*
 * Starts real child processes to check that an argument arrives unchanged, and that a program
 * which cannot be started gives -1 in place of a pid.
 */
#include "tools/sample-server/ChildProcess.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "tests/tools/sample-server/RunningSampleServer.h"

namespace sample {
namespace {

int exitStatus(pid_t pid) {
    int status = -1;
    // Waiting also reaps the child. A child ended by a signal gives -1, which no normal exit
    // status equals.
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ChildProcess, PassesArgumentsWithoutAShell) {
    // The process id keeps test runs at the same time apart.
    const auto file = std::filesystem::temp_directory_path() / ("sample-child-" + std::to_string(::getpid()));
    const std::string argument = "1005; touch " + file.string() + ".bad $(id)";
    // After -c and its script, sh takes the next arguments as $0 and $1: the output file and the
    // hostile text. Had another shell read that text, its touch would have made the .bad file.
    const pid_t pid = startProcess("sh", {"-c", "printf %s \"$1\" > \"$0\"", file.string(), argument});
    ASSERT_GT(pid, 0);
    EXPECT_EQ(exitStatus(pid), 0);
    EXPECT_EQ(sampletest::RunningSampleServer::readFile(file), argument);
    EXPECT_FALSE(std::filesystem::exists(file.string() + ".bad"));
    std::filesystem::remove(file);
}

TEST(ChildProcess, MissingProgramIsReported) {
    EXPECT_EQ(startProcess("/nonexistent/program", {}), -1);
}

}  // namespace
}  // namespace sample
