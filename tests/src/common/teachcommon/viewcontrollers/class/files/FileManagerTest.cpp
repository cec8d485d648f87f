/*
 * Checks how the file manager lists files: what it asks the server for, how it changes between the
 * five kinds, how it pages, and what taps on a row or its button lead to. The tests set the
 * "getfilelist" answer, act through the strip, the table or its footer, then read back both the
 * recorded requests and manager->rows(). An answer must be in place before the action that asks
 * for it.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "FilesFixture.h"
#include "platform/ui/lists/RefreshFooter.h"
#include "src/common/controllers/ScreenRegistry.h"
#include "tests/support/EventLoop.h"

namespace {

using ::testing::ElementsAre;

class FileManagerTest : public FilesFixture {};

TEST_F(FileManagerTest, OpeningAsksForThePageOneOfEveryKindOnce) {
    core::Value list = rows(2);
    // One row of each status, so both pictures are checked in the same list.
    list.at(1).set("status", "1");
    open(list);
    const auto sent = requestsOf("getfilelist");
    ASSERT_EQ(sent.size(), 1u);
    // ElementsAre compares the order as well as the names, so moving a field in the request fails
    // here.
    EXPECT_THAT(sent[0].fieldNames(), ElementsAre("startpage", "pagecount", "contentid", "type", "acttype",
                                                  "regsource", "keystr", "userid"));
    EXPECT_EQ(sent[0].field("startpage"), "1");
    EXPECT_EQ(sent[0].field("pagecount"), "20");
    EXPECT_EQ(sent[0].field("contentid"), "1");
    EXPECT_EQ(sent[0].field("type"), "0");
    EXPECT_EQ(manager->getTitle(), "文件管理");
    EXPECT_EQ(cell(0).textLabel()->text(), "文件1.txt");
    EXPECT_EQ(cell(0).detailTextLabel()->text(), "12.5K    2024-05-15 16:20");
    EXPECT_FALSE(showsDownloaded(0));
    EXPECT_TRUE(showsDownloaded(1));
    render("file-manager");
}

TEST_F(FileManagerTest, EachKindLoadsItsFirstPageAndTheShownKindAsksNothing) {
    open(rows(3));
    for (long kind = 1; kind <= 4; ++kind) {
        // Kind n is answered with n rows, so the row count tells whose answer is shown: after kind
        // 2 there must be two rows, not the three from before or a sum. Kind 0 was already loaded
        // by open().
        server.answer("getfilelist", page(rows(static_cast<int>(kind), 100)));
        tapKind(kind);
        ASSERT_TRUE(settle());
        const auto sent = requestsOf("getfilelist").back();
        EXPECT_EQ(sent.field("type"), std::to_string(kind));
        EXPECT_EQ(sent.field("startpage"), "1");
        EXPECT_EQ(manager->rows().size(), static_cast<std::size_t>(kind))
            << "the new kind's rows replace the old";
    }
    const auto before = requestsOf("getfilelist").size();
    tapKind(4);
    // Gives a request sent by mistake the time to reach the server, so an unchanged count means
    // that nothing was asked.
    flushRequests();
    EXPECT_EQ(requestsOf("getfilelist").size(), before);
}

TEST_F(FileManagerTest, APageOfAKindNoLongerShownIsDropped) {
    open(rows(3));
    // Kind 1 gets seven rows from id 200, but late; kind 2 gets two rows from id 300 at once. The
    // late page therefore arrives when its kind is no longer shown.
    server.answer("getfilelist", testsupport::Reply::delayed(300, page(rows(7, 200))));
    tapKind(1);
    server.answer("getfilelist", page(rows(2, 300)));
    tapKind(2);
    ASSERT_TRUE(settle());
    // Longer than the 300 of the delay, so the late page has had its chance to replace the rows
    // before they are checked.
    testsupport::spinEventLoop(400);
    ASSERT_EQ(manager->rows().size(), 2u);
    EXPECT_EQ(manager->rows().at(0)["id"].str(), "300");
}

TEST_F(FileManagerTest, PagesOfTwentyGoOnAndAShorterOneEnds) {
    // Twenty rows fill the page size asked for, so more may follow. The next page brings 19 (ids
    // 21 to 39), one short of full, which ends the list at 39 rows.
    open(rows(20));
    server.answer("getfilelist", page(rows(19, 21)));
    manager->table().refreshFooter()->beginRefreshing();
    ASSERT_TRUE(settle());
    EXPECT_EQ(requestsOf("getfilelist").back().field("startpage"), "2");
    EXPECT_EQ(manager->rows().size(), 39u);
    EXPECT_TRUE(manager->table().refreshFooter()->hasNoMoreData());
}

TEST_F(FileManagerTest, AFailedListSaysWhyAndKeepsTheRows) {
    open(rows(3));
    // The server's message is empty, so the screen has to fall back on its own text.
    server.answer("getfilelist", testsupport::Reply::json(R"({"code":"500","message":""})"));
    tapKind(1);
    ASSERT_TRUE(settle());
    EXPECT_EQ(progressError(), "获取文件失败");
    EXPECT_EQ(manager->rows().size(), 3u);
}

TEST_F(FileManagerTest, ANotDownloadedRowAsksFirstAndCancelLeavesIt) {
    open(rows(1));
    tapRow(0);
    ASSERT_TRUE(checkedAlert("提示", fileManagerMainViewController::kQuestion, {"确定", "取消"}));
    pressAlertButton("取消");
    flushRequests();
    EXPECT_TRUE(requestsOf("viewfile").empty());
    EXPECT_FALSE(showsDownloaded(0));
}

TEST_F(FileManagerTest, TheButtonOfADownloadedRowDoesNothing) {
    core::Value list = rows(1);
    list.at(0).set("status", "1");
    open(list);
    tapButton(0);
    flushRequests();
    // flushRequests() sends one request of its own, hence the 1. Counting all requests also
    // catches a fetch of the file, which a look at "viewfile" alone would miss.
    EXPECT_EQ(server.requests().size(), requestsOf("getfilelist").size() + 1) << "only the flush went out";
    EXPECT_FALSE(manager->isDownloading("1"));
}

TEST_F(FileManagerTest, OpensByClassNameForTheChat) {
    fileManagerMainViewController::registerScreen();
    EXPECT_TRUE(ScreenRegistry::isRegistered("fileManagerMainViewController"));
}

}  // namespace
