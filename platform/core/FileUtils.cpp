/*
 * Wraps POSIX calls and std::filesystem so that a file system failure comes back as a plain result
 * instead of an exception. A write makes the folder, fills and flushes a temporary file, renames
 * it and then flushes the folder, in that order. Checks on a path's place compare resolved paths,
 * not their text.
 */
#include "platform/core/FileUtils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/core/Log.h"

namespace core::files {

namespace fs = std::filesystem;

namespace {

// One write may take fewer bytes than offered, so the view shrinks by what was taken: of 10000
// bytes with 4096 taken, the next turn offers 5904. A call interrupted by a signal is tried again.
bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// A rename is recorded in the folder, so the folder needs its own flush for the new name to
// outlast a power cut. Failure is not reported, since the new file is already in place by then.
void syncFolder(const std::string& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Reads errno, so call it straight after the failed call, before another one can change it. The
// constant false lets callers log and return in one statement.
bool fail(const std::string& what, const std::string& path) {
    debugLog("files: " + what + " " + path + ": " + std::strerror(errno));
    return false;
}

}  // namespace

bool createFolders(const std::string& path) {
    if (path.empty()) return false;
    std::string prefix;
    std::string_view rest(path);
    while (!rest.empty()) {
        // Searching from 1 keeps the leading slash with its part: "/a/b" gives the prefixes "/a"
        // and then "/a/b".
        const std::size_t slash = rest.find('/', 1);
        prefix += rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash);
        if (::mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) return fail("cannot create", prefix);
    }
    // EEXIST above is also the answer when a plain file has the name, so the finished path still
    // has to prove to be a folder.
    if (!isDirectory(path)) return fail("not a folder:", path);
    return true;
}

bool makeOwnerOnly(const std::string& folder) {
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return fail("not a folder:", folder);
    // The mask takes in the set-id and sticky bits, so 01700 counts as different from 0700 as
    // well.
    if ((info.st_mode & 07777) == 0700) return true;
    if (::chmod(folder.c_str(), 0700) != 0) return fail("cannot make owner-only:", folder);
    return true;
}

bool writeAtomically(const std::string& path, std::string_view bytes, unsigned mode) {
    const fs::path target(path);
    const std::string folder = target.has_parent_path() ? target.parent_path().string() : ".";
    if (!createFolders(folder)) return false;

    std::string temp = path + ".tmp-XXXXXX";
    // mkstemp creates the file 0600; a mode asked for beyond that is set before any byte goes in.
    int fd = ::mkstemp(temp.data());
    if (fd < 0) return fail("cannot create a temporary file for", path);
    // The flush has to succeed before the rename; otherwise a crash could leave the target's name
    // on a file whose bytes never reached the disk.
    bool ok = ::fchmod(fd, static_cast<mode_t>(mode)) == 0 && writeAll(fd, bytes) && ::fsync(fd) == 0;
    if (!ok) fail("cannot write", temp);
    // The descriptor is closed even after a failure, but a close error counts only when all went
    // well before it.
    if (::close(fd) != 0 && ok) ok = fail("cannot close", temp);
    if (ok && ::rename(temp.c_str(), path.c_str()) != 0) ok = fail("cannot rename over", path);
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    syncFolder(folder);
    return true;
}

std::optional<std::string> readAll(const std::string& path) {
    // Opening a folder for reading can succeed on Linux, so it is ruled out first.
    if (isDirectory(path)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    // An empty file gives an empty string, not nothing: copying no characters sets the fail state
    // of the buffer, not of the input.
    if (in.bad()) return std::nullopt;
    return std::move(buffer).str();
}

std::optional<std::string> readRegularFile(const std::string& path, std::size_t maxBytes) {
    // Not blocking: opening a pipe without a writer would wait for one.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return std::nullopt;
    std::optional<std::string> bytes;
    struct stat info {};
    // Checks the open descriptor rather than the path, so what is checked is what gets read even
    // if the name is replaced meanwhile.
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
        static_cast<std::size_t>(info.st_size) <= maxBytes) {
        bytes.emplace();
        bytes->resize(static_cast<std::size_t>(info.st_size));
        std::size_t used = 0;
        // The file may grow or shrink meanwhile: read until its end, never past the limit.
        while (true) {
            // A full buffer must grow before the end can be seen. With a limit of 10000, a
            // 5000-byte file that keeps growing gets room for 10000 and then 10001 bytes; the
            // extra byte tells a file at the limit from one past it.
            if (used == bytes->size())
                bytes->resize(std::min(maxBytes + 1, std::max<std::size_t>(used * 2, 4096)));
            const ssize_t n = ::read(fd, bytes->data() + used, bytes->size() - used);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 || used + static_cast<std::size_t>(n) > maxBytes) {
                bytes.reset();
                break;
            }
            if (n == 0) {
                bytes->resize(used);
                break;
            }
            used += static_cast<std::size_t>(n);
        }
    }
    ::close(fd);
    return bytes;
}

bool isInside(const std::string& path, const std::string& folder) {
    std::error_code ec;
    const fs::path file = fs::canonical(path, ec);
    if (ec) return false;
    const fs::path base = fs::canonical(folder, ec);
    if (ec) return false;
    // Compares whole path parts, so /data/app2 is not inside /data/app. The folder itself does not
    // count as inside either, as nothing of the file's path is left over.
    auto [inBase, inFile] = std::mismatch(base.begin(), base.end(), file.begin(), file.end());
    return inBase == base.end() && inFile != file.end();
}

bool exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

bool isDirectory(const std::string& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

// False also when there was nothing to remove.
bool removeFile(const std::string& path) {
    std::error_code ec;
    return fs::remove(path, ec);
}

unsigned long long folderSize(const std::string& path) {
    std::error_code ec;
    unsigned long long total = 0;
    fs::recursive_directory_iterator it(path, fs::directory_options::skip_permission_denied, ec);
    // An error in the walk ends it with the total so far, while a file whose size cannot be read
    // is just left out. A missing folder gives 0.
    for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        std::error_code sizeError;
        if (it->is_regular_file(sizeError)) {
            auto size = it->file_size(sizeError);
            if (!sizeError) total += size;
        }
    }
    return total;
}

bool clearFolder(const std::string& path) {
    std::error_code ec;
    if (!fs::is_directory(path, ec)) return false;
    bool ok = true;
    // An entry that cannot be removed does not stop the rest from being cleared; it only makes the
    // result false.
    for (fs::directory_iterator it(path, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::error_code removeError;
        fs::remove_all(it->path(), removeError);
        if (removeError) ok = false;
    }
    return ok && !ec;
}

std::string besideProgram(const std::string& relative) {
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    // For a program at /opt/x/bin/run, "../share" gives /opt/x/share.
    return (self.parent_path() / relative).lexically_normal().string();
}

}  // namespace core::files
