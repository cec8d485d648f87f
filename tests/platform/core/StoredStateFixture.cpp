/*
 * Lists a folder's file names in sorted order, and lowers the process's file size limit for as
 * long as a FileSizeLimit object lives.
 */
#include "tests/platform/core/StoredStateFixture.h"

#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <filesystem>

std::vector<std::string> StoredStateTest::filesIn(const std::string& folder) {
    std::vector<std::string> names;
    // With an error code, a missing folder gives an empty list instead of throwing.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

FileSizeLimit::FileSizeLimit(unsigned long bytes) {
    // The signal's default action would kill the process before the write could fail.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    previous_ = limit.rlim_cur;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit() {
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = previous_;
    setrlimit(RLIMIT_FSIZE, &limit);
}
