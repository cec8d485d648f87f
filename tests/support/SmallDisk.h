#pragma once

#include <QTemporaryDir>
#include <optional>
#include <string>

namespace testsupport {

// A small file system of the test's own (a tmpfs in a temporary folder), unmounted at the end,
// for what happens when the disk is full. Mounting needs root; elsewhere the test runs again in
// a user and mount namespace of its own (unshare), as mapped root:
//
//   testsupport::SmallDisk disk("8m");
//   if (!disk.mounted()) return disk.rerunOrSkip();  // in a TEST body
//
class SmallDisk {
  public:
    explicit SmallDisk(const std::string& size);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return mounted_; }
    // Why it is not mounted.
    const std::string& problem() const { return problem_; }
    std::string path(const std::string& name) const;

    // Writes a filler file until the file system is full.
    void fill();
    // Removes the filler.
    void makeRoom();

    // The current test again, in this binary, inside `unshare --user --map-root-user --mount`:
    // its exit status, or nothing when that cannot run either (or this is that run already).
    std::optional<int> rerunInOwnNamespace() const;
    // For a test that could not mount: runs it again in a namespace of its own and fails when
    // that run fails; skips, saying why, only when neither works.
    void rerunOrSkip() const;

  private:
    QTemporaryDir dir_;
    bool mounted_ = false;
    std::string problem_;
};

}  // namespace testsupport
