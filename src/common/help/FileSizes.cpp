/*
 * Measures disk use: folderSizeAsync hands the walk to a background queue, folderSizeAtPath adds
 * up bytes through fileSizeAtPath, and the sum becomes megabytes at the end.
 */
#include "src/common/help/FileSizes.h"

#include <filesystem>
#include <system_error>

#include "platform/core/Scheduler.h"

namespace fs = std::filesystem;

std::int64_t fileSizeAtPath(const std::string& path) {
    std::error_code ec;
    auto status = fs::symlink_status(path, ec);
    if (ec || !fs::exists(status)) return 0;
    // Directories count 0, and so do symbolic links: symlink_status does not follow them, so a
    // link's target is not counted through it.
    if (!fs::is_regular_file(status)) return 0;
    auto size = fs::file_size(path, ec);
    return ec ? 0 : static_cast<std::int64_t>(size);
}

float folderSizeAtPath(const std::string& path) {
    std::error_code ec;
    if (!fs::is_directory(path, ec)) return 0;
    std::int64_t total = 0;
    // Unreadable or vanishing entries add nothing rather than ending the walk.
    for (fs::recursive_directory_iterator it(path, fs::directory_options::skip_permission_denied, ec), end;
         !ec && it != end; it.increment(ec))
        total += fileSizeAtPath(it->path().string());
    // The sum stays an integer up to here, so small files are not lost to float rounding; 1572864
    // bytes give 1.5.
    return float(double(total) * (1.0 / 1048576));
}

void folderSizeAsync(const std::string& path, std::function<void(float)> completion) {
    core::BackgroundQueue::run<float>([path] { return folderSizeAtPath(path); },
                                      [completion = std::move(completion)](float size) {
                                          if (completion) completion(size);
                                      });
}
