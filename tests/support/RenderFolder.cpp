/*
 * Builds a file path in a renders folder beside the running binary, making the folder on the way.
 */
#include "tests/support/RenderFolder.h"

#include <filesystem>
#include <system_error>

namespace testsupport {

std::string renderPath(const std::string& fileName) {
    std::error_code error;
    // If the link cannot be read, the current folder becomes the base.
    std::filesystem::path binary = std::filesystem::read_symlink("/proc/self/exe", error);
    const std::filesystem::path folder =
        (error ? std::filesystem::current_path() : binary.parent_path()) / "renders";
    std::filesystem::create_directories(folder, error);
    return (folder / fileName).string();
}

}  // namespace testsupport
