/*
 * Checks that forgetRemovedFiles removes the document of a chat file that is gone from disk and
 * leaves the document of one still there. Two files are written under the library folder and a
 * document is asked for each under its own message id. One file is then deleted, and only after
 * that does the sweep run, since a file's absence is what it acts on.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/AppHome.h"
#include "src/chat/model/ChatDocuments.h"

namespace fs = std::filesystem;

namespace {

std::string chatFile(const std::string& name) {
    const std::string folder = core::AppHome::library() + "/chat-files";
    core::AppHome::ensureFolder(folder);
    const std::string path = folder + "/" + name;
    std::ofstream(path) << "%PDF-1.4 " << name;
    return path;
}

}  // namespace

TEST(ChatDocumentsTest, DeletedMessagesFilesLeaveTheDocumentsAndKeptOnesStay) {
    const std::string gone = chatFile("gone.pdf");
    const std::string kept = chatFile("kept.pdf");
    const std::string goneDocument = ChatDocuments::documentFor("m-gone", gone);
    const std::string keptDocument = ChatDocuments::documentFor("m-kept", kept);
    ASSERT_FALSE(goneDocument.empty());
    ASSERT_FALSE(keptDocument.empty());
    EXPECT_EQ(fs::path(goneDocument).filename(), "gone.pdf") << "the viewer reads the kind from the name";
    EXPECT_EQ(ChatDocuments::documentFor("m-kept", kept), keptDocument) << "made once";

    // Something else's folder linked in among the chat's documents is not looked into.
    const std::string elsewhere = core::AppHome::tmp() + "/elsewhere";
    core::AppHome::ensureFolder(elsewhere);
    std::ofstream(elsewhere + "/mine.txt") << "not the chat's";
    // Two steps up from the document, so the link lies beside the document's own folder, where the
    // sweep passes. If the sweep followed it, mine.txt would be at risk, as it belongs to no chat
    // file.
    fs::create_directory_symlink(elsewhere, fs::path(keptDocument).parent_path().parent_path() / "link");

    fs::remove(gone);  // as the chat service does when the message is deleted
    ChatDocuments::forgetRemovedFiles();

    EXPECT_FALSE(fs::exists(goneDocument));
    EXPECT_FALSE(fs::exists(fs::path(goneDocument).parent_path())) << "its empty folder goes too";
    EXPECT_TRUE(fs::exists(keptDocument));
    EXPECT_TRUE(fs::exists(elsewhere + "/mine.txt"));
}
