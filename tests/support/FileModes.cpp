/*
 * Reads permission bits with stat, which follows symbolic links, and swaps the process-wide umask,
 * restoring the old one on destruction.
 */
#include "tests/support/FileModes.h"

#include <sys/stat.h>

namespace testsupport {

unsigned modeOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return 0;
    return st.st_mode & 0777;
}

ScopedUmask::ScopedUmask(unsigned mask) : previous_(::umask(static_cast<mode_t>(mask))) {}

ScopedUmask::~ScopedUmask() {
    ::umask(static_cast<mode_t>(previous_));
}

}  // namespace testsupport
