#pragma once

#include <string>

namespace testsupport {

// The permission bits of a file or folder (0 when it does not exist).
unsigned modeOf(const std::string& path);

// Sets the process's file-creation mask for its lifetime: stored state must be owner-only
// whatever mask the app was started with, so tests run under the usual, permissive one.
class ScopedUmask {
  public:
    explicit ScopedUmask(unsigned mask = 022);
    ~ScopedUmask();
    ScopedUmask(const ScopedUmask&) = delete;
    ScopedUmask& operator=(const ScopedUmask&) = delete;

  private:
    unsigned previous_;
};

}  // namespace testsupport
