/*
 * Runs the file manager's download path from a tap on a row to the file on disk. The loopback
 * server sends, delays, cuts or refuses the bytes under /files/, and the tests then compare the
 * documents folder, the "viewfile" requests and the row's picture. That request is the receipt: it
 * follows a finished download, and the row turns to downloaded once the receipt is accepted, not
 * when the file lands. Answers for the served paths must be set before the tap that fetches them.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <set>

#include "FilesFixture.h"
#include "platform/core/AppHome.h"
#include "platform/core/FileUtils.h"
#include "src/common/teachcommon/viewcontrollers/class/files/DownloadedFiles.h"
#include "tests/support/EventLoop.h"

namespace {

namespace fs = std::filesystem;

// The letters a to z over and over, 4000 bytes in all, so a piece joined at the wrong place shows
// in a comparison. Byte 1500, where the cut download goes on, is 's' (1500 % 26 is 18).
const std::string kBytes = [] {
    std::string bytes;
    for (int i = 0; i < 4000; ++i) bytes += static_cast<char>('a' + i % 26);
    return bytes;
}();

class FileDownloadTest : public FilesFixture {
  protected:
    void SetUp() override {
        FilesFixture::SetUp();
        // Receipts are accepted unless a test gives "viewfile" another answer after this.
        server.answer("viewfile", ok());
    }
    // Downloads the row through its button and waits for the end (and the receipt, if any).
    void downloadRow(long row) {
        // The receipt starts after the file is complete, so the first settle() may end between the
        // two. The short spin lets the receipt go out and the second settle() waits for its reply.
        // A failed ASSERT here leaves this helper alone; the test body runs on.
        tapButton(row);
        ASSERT_TRUE(settle());
        testsupport::spinEventLoop(20);
        ASSERT_TRUE(settle());
    }
    static std::string documents() { return core::AppHome::documents(); }
    // Every regular file below the app home, by path relative to it.
    static std::set<std::string> filesUnderHome() {
        std::set<std::string> found;
        for (const auto& entry : fs::recursive_directory_iterator(core::AppHome::root())) {
            // Folders are skipped, so a newly made empty folder does not count as something
            // written.
            if (entry.is_regular_file())
                found.insert(fs::relative(entry.path(), core::AppHome::root()).string());
        }
        return found;
    }
};

TEST_F(FileDownloadTest, YesToTheQuestionDownloadsReportsAndMarksTheRow) {
    server.answerPath("/files/report.pdf", testsupport::Reply::raw(kBytes, "application/pdf"));
    open(core::Value::array({fileRow("306", "期中考试安排.pdf", "report.pdf")}));
    // Tapping the row itself brings up the question, and the download waits for the answer; the
    // button skips that step.
    tapRow(0);
    pressAlertButton("确定");
    ASSERT_TRUE(settle());
    testsupport::spinEventLoop(20);
    ASSERT_TRUE(settle());
    EXPECT_EQ(core::files::readAll(documents() + "/期中考试安排.pdf"), kBytes);
    const auto receipts = requestsOf("viewfile");
    ASSERT_EQ(receipts.size(), 1u);
    EXPECT_EQ(receipts[0].field("fileid"), "306");
    EXPECT_TRUE(showsDownloaded(0));
    // "1" is also what the server lists for a downloaded row, so the kept row and its picture must
    // agree without loading the list again.
    EXPECT_EQ(manager->rows().at(0)["status"].str(), "1");
    // The bytes are gathered in a temporary file named after the row's id, which must be gone once
    // the final file stands.
    EXPECT_FALSE(fs::exists(DownloadedFiles::temporaryFor("306")));
}

TEST_F(FileDownloadTest, TheButtonDownloadsWithoutAskingAndASecondTapAddsNothing) {
    // The delay keeps the first download running while the second tap comes. With an instant reply
    // that tap could meet a finished row and prove nothing about a running one.
    server.answerPath("/files/a.txt", testsupport::Reply::delayed(200, testsupport::Reply::raw(kBytes)));
    open(core::Value::array({fileRow("1", "作业.txt", "a.txt")}));
    tapButton(0);
    EXPECT_TRUE(alertMessages().empty());
    EXPECT_TRUE(manager->isDownloading("1"));
    tapButton(0);
    ASSERT_TRUE(settle());
    testsupport::spinEventLoop(20);
    ASSERT_TRUE(settle());
    int fetched = 0;
    // The comparison adds 1 for a match and 0 otherwise.
    for (const auto& request : server.requests()) fetched += request.path == "/files/a.txt";
    EXPECT_EQ(fetched, 1);
    EXPECT_EQ(requestsOf("viewfile").size(), 1u);
}

TEST_F(FileDownloadTest, ADownloadCutHalfwayIsToldAndResumedFromWhereItStopped) {
    std::atomic<int> tries{0};
    // Returning nullopt leaves the other requests to the answers set by name, so the list and the
    // receipt still work. The first fetch of the movie breaks off after 1500 of 4000 bytes; later
    // ones are answered in full.
    server.setHandler([&](const testsupport::RecordedRequest& request) -> std::optional<testsupport::Reply> {
        if (request.path != "/files/movie.mp4") return std::nullopt;
        return ++tries == 1 ? testsupport::Reply::droppedAfter(kBytes, 1500, "video/mp4")
                            : testsupport::Reply::raw(kBytes, "video/mp4");
    });
    open(core::Value::array({fileRow("303", "运动会开幕式.mp4", "movie.mp4")}));
    downloadRow(0);
    EXPECT_EQ(progressError(), fileManagerMainViewController::kDownloadFailed);
    EXPECT_FALSE(fs::exists(documents() + "/运动会开幕式.mp4"))
        << "nothing half-written under the final name";
    // The 1500 bytes that came are kept under the id, and their count is where the next try
    // starts.
    EXPECT_EQ(fs::file_size(DownloadedFiles::temporaryFor("303")), 1500u);
    EXPECT_TRUE(requestsOf("viewfile").empty()) << "a failed download is not reported";
    EXPECT_FALSE(showsDownloaded(0));

    // The failure message is still up and has to go before the row's button is tapped again.
    closeOverlays();
    downloadRow(0);
    std::string range;
    for (const auto& request : server.requests()) {
        // Each match overwrites the last, so what remains is the header of the second try.
        // "bytes=1500-" asks for byte 1500 to the end.
        if (request.path == "/files/movie.mp4") range = request.header("Range");
    }
    EXPECT_EQ(range, "bytes=1500-");
    EXPECT_EQ(core::files::readAll(documents() + "/运动会开幕式.mp4"), kBytes);
    EXPECT_EQ(requestsOf("viewfile").size(), 1u);
    EXPECT_TRUE(showsDownloaded(0));
}

TEST_F(FileDownloadTest, ARefusedDownloadSaysSoAndWritesNothing) {
    // The reply arrives whole, body included, so it is the status that must make the download
    // fail; "missing" must not be saved as the file.
    server.answerPath("/files/gone.pdf", testsupport::Reply::httpStatus(404, "missing"));
    open(core::Value::array({fileRow("5", "已删除.pdf", "gone.pdf")}));
    downloadRow(0);
    EXPECT_EQ(progressError(), fileManagerMainViewController::kDownloadFailed);
    EXPECT_FALSE(fs::exists(documents() + "/已删除.pdf"));
    EXPECT_TRUE(requestsOf("viewfile").empty());
}

TEST_F(FileDownloadTest, ARefusedReceiptLeavesTheRowToDownload) {
    // The file itself downloads well and stays in the documents folder. The refused receipt alone
    // keeps the status at "0", so the row goes on offering the download.
    server.answer("viewfile", testsupport::Reply::json(R"({"code":"500","message":"失败"})"));
    server.answerPath("/files/a.txt", testsupport::Reply::raw(kBytes));
    open(core::Value::array({fileRow("1", "作业.txt", "a.txt")}));
    downloadRow(0);
    EXPECT_TRUE(fs::exists(documents() + "/作业.txt"));
    EXPECT_FALSE(showsDownloaded(0));
    EXPECT_EQ(manager->rows().at(0)["status"].str(), "0");
}

TEST_F(FileDownloadTest, HostileNamesNeverLeaveTheDocumentsFolder) {
    std::string longName;
    for (int i = 0; i < 300; ++i) longName += "x";
    struct Case {
        std::string name;
        std::string stored;
    };
    // What is stored is the last part of the name: "../../x" gives "x" and "a/b" gives "b". Where
    // nothing usable is left, as with ".." and the empty name, the row's id takes its place, and
    // 300 letters are cut to 200.
    const std::vector<Case> cases = {{"../../x", "x"}, {"/etc/passwd", "passwd"},
                                     {"..", "903"},    {"a/b", "b"},
                                     {"", "905"},      {longName, std::string(200, 'x')}};
    core::Value list = core::Value::array();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // Ids run from 901 in the order of the cases, which is why the third is stored as "903"
        // and the fifth as "905". The id is also added to the served bytes, so files that
        // overwrote one another would be noticed.
        const std::string id = std::to_string(901 + i);
        list.append(fileRow(id, cases[i].name, "hostile" + id));
        server.answerPath("/files/hostile" + id, testsupport::Reply::raw(kBytes + id));
    }
    open(list);
    // Taken after the list has opened, so files written by opening the screen do not count as
    // added.
    const auto before = filesUnderHome();
    // Beside the app home, in the shared temporary folder: another program's may stand there.
    const fs::path besideHome = fs::path(core::AppHome::root()).parent_path() / "x";
    // The time is compared, not mere existence, since the file may already be there. A missing
    // file counts as the default time, so creating, rewriting or removing it would all show.
    const auto besideHomeBefore =
        fs::exists(besideHome) ? fs::last_write_time(besideHome) : fs::file_time_type{};
    for (std::size_t i = 0; i < cases.size(); ++i) downloadRow(static_cast<long>(i));

    std::set<std::string> added;
    for (const auto& file : filesUnderHome()) {
        if (!before.count(file)) added.insert(file);
    }
    // The record of downloads is the one new file expected outside the documents folder. Comparing
    // whole sets also catches a temporary file left anywhere under the home.
    std::set<std::string> expected{"Library/DownloadedFiles.json"};
    for (const auto& c : cases) expected.insert("Documents/" + c.stored);
    EXPECT_EQ(added, expected) << "every file in the documents folder, nothing anywhere else";
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(core::files::readAll(documents() + "/" + cases[i].stored),
                  kBytes + std::to_string(901 + i));
    }
    EXPECT_EQ(fs::exists(besideHome) ? fs::last_write_time(besideHome) : fs::file_time_type{},
              besideHomeBefore)
        << "nothing written beside the app home";
    EXPECT_EQ(requestsOf("viewfile").size(), cases.size());
}

TEST_F(FileDownloadTest, TwoFilesOfOneNameKeepTheirOwnContent) {
    server.answerPath("/files/one", testsupport::Reply::raw("first notice"));
    server.answerPath("/files/two", testsupport::Reply::raw("second notice"));
    // The names are equal and the ids differ, so the id has to decide which file belongs to which
    // row. The second is stored with " (2)" before its ending.
    open(core::Value::array({fileRow("1", "通知.txt", "one"), fileRow("2", "通知.txt", "two")}));
    downloadRow(0);
    downloadRow(1);
    EXPECT_EQ(core::files::readAll(documents() + "/通知.txt"), "first notice");
    EXPECT_EQ(core::files::readAll(documents() + "/通知 (2).txt"), "second notice");
}

}  // namespace
