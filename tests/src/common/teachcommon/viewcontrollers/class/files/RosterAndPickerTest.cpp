/*
 * Covers two screens reached from the file manager: the roster of who has downloaded a file, and
 * the picker for files to send. The roster tests answer "getdownloadlist" and compare the two
 * tables with it. The picker tests write files into the caches folder before opening the screen,
 * then check which are listed and how the ticks change the count and the total size. Both use the
 * fixture's navigation stack, and the picker can be pushed without open().
 */
#include <gtest/gtest.h>

#include <filesystem>

#include <QImage>

#include "FilesFixture.h"
#include "platform/core/AppHome.h"
#include "platform/core/FileUtils.h"
#include "src/common/teachcommon/viewcontrollers/class/files/addFileViewController.h"
#include "src/common/teachcommon/viewcontrollers/class/files/shopcarTableViewCell.h"
#include "src/common/teachcommon/viewcontrollers/class/files/whoDownloadFileViewController.h"
#include "src/common/views/XHImageViewer.h"

namespace {

// All members share one userid, so the tests tell them apart by name.
core::Value member(const std::string& name) {
    return core::Value::dictionary({{"userid", "1"}, {"username", name}, {"headphoto", ""}});
}

class RosterTest : public FilesFixture {};

TEST_F(RosterTest, DownloadedAndNotDownloadedMembersSideBySide) {
    // One member on one side and two on the other, so swapped lists would show in the counts.
    server.answer("getdownloadlist",
                  ok(core::Value::dictionary(
                      {{"isdowns", core::Value::array({member("王小明家长")})},
                       {"nodowns", core::Value::array({member("一鸣妈妈"), member("刘老师")})}})));
    open(rows(1));
    // Only the row is passed on; the group in the request comes from the ID that open() gave the
    // manager.
    manager->goToWhoDownloadFile(manager->rows().at(0));
    finishAnimations();
    ASSERT_TRUE(settle());
    auto roster = top<whoDownloadFileViewController>();
    ASSERT_TRUE(roster);
    const auto sent = requestsOf("getdownloadlist");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].field("groupid"), "g101") << "the chat's group";
    EXPECT_EQ(sent[0].field("fileid"), "1");
    EXPECT_EQ(roster->getTitle(), "下载人数");
    window->layoutIfNeeded();
    EXPECT_EQ(roster->downloadedTable().numberOfRowsInSection(0), 1);
    EXPECT_EQ(roster->notDownloadedTable().numberOfRowsInSection(0), 2);
    EXPECT_EQ(tableCell(roster->downloadedTable(), 0, 0).textLabel()->text(), "王小明家长");
    EXPECT_EQ(tableCell(roster->notDownloadedTable(), 0, 1).textLabel()->text(), "刘老师");
    EXPECT_FALSE(roster->downloadedTable().frame().intersects(roster->notDownloadedTable().frame()))
        << "neither list covers the other";
    // Reads the text of the header's first subview. A missing header or one that starts with
    // another view gives an empty string, so the comparison fails with a message instead of
    // following a null pointer.
    auto heading = [](ui::TableView& table) {
        auto header = table.headerViewForSection(0);
        auto* label = header ? dynamic_cast<ui::Label*>(header->subviews().at(0).get()) : nullptr;
        return label ? label->text() : std::string();
    };
    EXPECT_EQ(heading(roster->downloadedTable()), "已下载成员");
    EXPECT_EQ(heading(roster->notDownloadedTable()), "未下载成员");
    render("download-roster");
}

TEST_F(RosterTest, AFailureSaysWhy) {
    struct Case {
        testsupport::Reply reply;
        const char* shown;
    };
    // The first reply carries a message, which must be shown as it is. The second is a dropped
    // connection with nothing to quote, so the screen's own text appears.
    for (const Case& c :
         {Case{testsupport::Reply::json(R"({"code":"400","message":"缺少群组编号"})"), "缺少群组编号"},
          Case{testsupport::Reply::closed(), "获取下载记录失败"}}) {
        server.answer("getdownloadlist", c.reply);
        auto roster = ui::ViewController::create<whoDownloadFileViewController>();
        nav->pushViewController(roster, true);
        finishAnimations();
        ASSERT_TRUE(settle());
        EXPECT_EQ(progressError(), c.shown);
        EXPECT_EQ(roster->downloadedTable().numberOfRowsInSection(0), 0);
        // The message must be gone before the next round, or progressError() could read the old
        // one; the pop brings the stack back to the chat.
        closeOverlays();
        nav->popViewController(false);
    }
}

class FilePickerTest : public FilesFixture {
  protected:
    void SetUp() override {
        FilesFixture::SetUp();
        // The picker lists this folder, and the shared SetUp removes just its "downloads" part, so
        // files of an earlier test would otherwise be listed too.
        core::files::clearFolder(core::AppHome::caches());
    }
    // The content is plain filler, as the picker tests look at names and sizes. Call it before
    // openPicker(), so the file is there when the folder is read.
    void put(const std::string& name, std::size_t bytes) {
        ASSERT_TRUE(
            core::files::writeAtomically(core::AppHome::caches() + "/" + name, std::string(bytes, 'x')));
    }
    std::shared_ptr<addFileViewController> openPicker() {
        auto picker = ui::ViewController::create<addFileViewController>();
        nav->pushViewController(picker, true);
        finishAnimations();
        window->layoutIfNeeded();
        return picker;
    }
    std::vector<std::string> names(const addFileViewController& picker) {
        std::vector<std::string> found;
        for (const auto& record : picker.records().items()) found.push_back(record["name"].str());
        return found;
    }
    shopcarTableViewCell& row(addFileViewController& picker, long index) {
        // Casting to a reference throws if the cell has another type, so a wrong cell ends the
        // test here.
        return dynamic_cast<shopcarTableViewCell&>(tableCell(picker.table(), 0, index));
    }
};

TEST_F(FilePickerTest, AnEmptyFolderShowsNothingAndZero) {
    auto picker = openPicker();
    EXPECT_EQ(picker->getTitle(), "添加文件");
    EXPECT_TRUE(picker->records().empty());
    // The button counts the ticked files and the label adds up their sizes; both must show a zero
    // and not stay blank.
    EXPECT_EQ(picker->sendButton().title(), "发送(0)");
    EXPECT_EQ(picker->totalLabel().text(), "已选： 0.00M");
}

TEST_F(FilePickerTest, OnlyKnownKindsWithOneDotAreListed) {
    // Two of these qualify. "report.v2.pdf" has a dot too many, "noending" has none, and
    // "archive.zip" is of a kind not listed.
    put("notice.pdf", 10);
    put("report.v2.pdf", 10);
    put("noending", 10);
    put("archive.zip", 10);
    put("speech.docx", 10);
    // A folder whose name would pass as a PDF, so the name alone must not be enough.
    std::filesystem::create_directories(core::AppHome::caches() + "/downloads.pdf");
    auto picker = openPicker();
    EXPECT_EQ(names(*picker), (std::vector<std::string>{"notice.pdf", "speech.docx"}));
    EXPECT_EQ(picker->imageAt(0), ui::Image::named("file_type_pdf"));
    // Ten bytes are far below a tenth of a megabyte and so round to zero.
    EXPECT_EQ(picker->records().at(0)["size"].str(), "0.0M");
}

TEST_F(FilePickerTest, TicksCountAndAddUpAndAReusedRowShowsItsOwnTick) {
    // 1 << 20 is 1048576 bytes, or 1.00M, and 512 << 10 is half of that. Both ticked make 1.50M,
    // and unticking the first leaves 0.50M.
    put("a.pdf", 1 << 20);
    put("b.txt", 512 << 10);
    auto picker = openPicker();
    tap(row(*picker, 0).tickButton());
    tap(row(*picker, 1).tickButton());
    EXPECT_EQ(picker->sendButton().title(), "发送(2)");
    EXPECT_EQ(picker->totalLabel().text(), "已选： 1.50M");
    tap(row(*picker, 0).tickButton());
    EXPECT_EQ(picker->sendButton().title(), "发送(1)");
    EXPECT_EQ(picker->totalLabel().text(), "已选： 0.50M");
    render("file-picker");

    // The same cell showing another record shows that record's tick.
    auto& cell = row(*picker, 1);
    ASSERT_TRUE(cell.tickButton().isSelected());
    // Does by hand what reuse does: the ticked cell is given a record without a tick, then its own
    // again. The tick has to be set from the record both times, or the earlier state would stay on
    // the button.
    cell.setData(picker->records().at(0), picker->imageAt(0));
    EXPECT_FALSE(cell.tickButton().isSelected());
    cell.setData(picker->records().at(1), picker->imageAt(1));
    EXPECT_TRUE(cell.tickButton().isSelected());
}

TEST_F(FilePickerTest, ARowsPictureOpensFullScreen) {
    QImage photo(300, 200, QImage::Format_RGB32);
    photo.fill(QColor(60, 160, 90));
    ASSERT_TRUE(photo.save(QString::fromStdString(core::AppHome::caches() + "/春游.jpg"), "JPG"));
    auto picker = openPicker();
    ASSERT_EQ(names(*picker), std::vector<std::string>{"春游.jpg"});
    // Window coordinates are needed for the tap, which goes 200 points in from the left, into the
    // row and clear of its left edge.
    const ui::Rect cell = row(*picker, 0).convertRect(row(*picker, 0).bounds(), nullptr);
    window->sendTap({cell.x() + 200, cell.midY()});
    finishAnimations();
    XHImageViewer* viewer = nullptr;
    for (const auto& view : window->subviews()) {
        // A plain pointer is enough here, because the window keeps the viewer until it closes and
        // nothing reads it after that.
        if (auto* found = dynamic_cast<XHImageViewer*>(view.get())) viewer = found;
    }
    ASSERT_NE(viewer, nullptr);
    ASSERT_EQ(viewer->imgViews().size(), 1u);
    // Compares addresses: the viewer must have been given the row's own view, not another one with
    // the same picture.
    EXPECT_EQ(viewer->imgViews()[0].get(), &row(*picker, 0).view()) << "the row's own picture";
    viewer->tappedScrollView();
    finishAnimations();
}

TEST_F(FilePickerTest, TheFileManagerOpensIt) {
    open(rows(1));
    manager->rightBtnClicked(nullptr);
    finishAnimations();
    // top() gives null when the screen on top is of another type, so this checks both that
    // something was pushed and what it is.
    EXPECT_TRUE(top<addFileViewController>());
}

}  // namespace
