/*
 * Puts chat files among the app's documents as hard links and later uses the link count, which is
 * at least two while the chat's own file still exists, to tell which of them can go.
 */
#include "src/chat/model/ChatDocuments.h"

#include <QFileInfo>
#include <QString>
#include <filesystem>

#include "platform/core/AppHome.h"
#include "platform/core/FileUtils.h"
#include "platform/core/Strings.h"

namespace ChatDocuments {
namespace {
std::string folder() {
    return core::AppHome::documents() + "/Chat";
}
}  // namespace

std::string documentFor(const std::string& messageId, const std::string& path) {
    const std::string messageFolder = folder() + "/" + core::md5Hex(messageId);
    const std::string document =
        messageFolder + "/" + QFileInfo(QString::fromStdString(path)).fileName().toStdString();
    if (core::files::exists(document)) return document;
    if (!core::AppHome::ensureFolder(messageFolder)) return {};
    std::error_code ec;
    std::filesystem::create_hard_link(path, document, ec);
    // copy_file resets ec, so the return below judges the last attempt: a failed link followed by
    // a good copy still gives the document.
    if (ec) std::filesystem::copy_file(path, document, ec);
    return ec ? std::string() : document;
}

void forgetRemovedFiles() {
    namespace fs = std::filesystem;
    std::error_code ec;
    for (const auto& messageFolder : fs::directory_iterator(folder(), ec)) {
        std::error_code entryEc;
        if (messageFolder.is_symlink(entryEc) || !messageFolder.is_directory(entryEc)) continue;
        for (const auto& file : fs::directory_iterator(messageFolder.path(), entryEc)) {
            std::error_code fileEc;
            // When the count cannot be read it comes back as the largest value, so the file stays.
            if (!file.is_symlink(fileEc) && file.is_regular_file(fileEc) && file.hard_link_count(fileEc) <= 1)
                fs::remove(file.path(), fileEc);
        }
        if (fs::is_empty(messageFolder.path(), entryEc)) fs::remove(messageFolder.path(), entryEc);
    }
}

}  // namespace ChatDocuments
