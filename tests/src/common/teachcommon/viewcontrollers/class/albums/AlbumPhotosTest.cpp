/*
 * Tests the photo list of an album from loading to deleting: paging, the menu, the picker and
 * upload, edit mode and the full-screen viewer. The open helper sets the server's rows and pushes
 * the screen either as a time album or as a class album, and this choice decides which menu
 * entries and operations appear. Edit mode is reached through the last menu entry and lasts for
 * one operation. Where a success message matters, tests wait for it first and let the list settle
 * afterwards, because the message comes before the reload.
 */
#include <gtest/gtest.h>

#include "AlbumsFixture.h"
#include "platform/media/pickers/PhotoPickerController.h"
#include "platform/ui/base/Image.h"
#include "platform/ui/lists/RefreshFooter.h"
#include "platform/ui/lists/RefreshHeader.h"
#include "platform/ui/overlays/ActionSheet.h"
#include "src/common/controllers/UIWindowShowCoverView.h"
#include "src/common/teachcommon/viewcontrollers/class/albums/albumImageListTableViewCell.h"
#include "src/common/teachcommon/viewcontrollers/class/albums/albumImageListViewController.h"
#include "src/common/teachcommon/viewcontrollers/class/albums/albumImageListViewController1.h"
#include "src/common/teachcommon/viewcontrollers/class/albums/inputImageDescribeViewController.h"
#include "src/common/teachcommon/viewcontrollers/class/home/classSelectView.h"
#include "src/common/views/XHImageViewer.h"
#include "tests/support/EventLoop.h"

namespace {

class AlbumPhotosTest : public AlbumsFixture {
  protected:
    // The one flag sets the ID, the title and the kind of album together, so they can't disagree.
    std::shared_ptr<albumImageListViewController1> open(bool timeAlbum, const core::Value& rows = photos(3)) {
        server.answer("getalbumcontlist", ok(core::Value::dictionary({{"images", rows}})));
        auto screen = ui::ViewController::create<albumImageListViewController1>();
        screen->ID = timeAlbum ? "501" : "401";
        screen->viewTitle = timeAlbum ? "小明的成长" : "春游";
        screen->isTimeAlbumList = timeAlbum;
        push(screen);
        return screen;
    }
    albumImageListTableViewCell& cell(albumImageListViewController1& screen, long row) {
        return dynamic_cast<albumImageListTableViewCell&>(tableCell(screen.table(), 0, row));
    }
    // The right button's menu and the choice of one of its rows.
    std::vector<std::string> menuItems(albumImageListViewController1& screen) {
        // The menu isn't part of the screen: it lies in a cover over the window and is found there
        // by its tag and class. The layout pass gives its table rows that can be tapped.
        screen.rightBtnClicked(nullptr);
        window->layoutIfNeeded();
        // Forgets the menu of an earlier call, so that a failed search leaves null and not a
        // pointer to a view that may be gone.
        menu = nullptr;
        if (auto* cover = window->viewWithTag(UIWindowShowCoverView::kCoverTag)) {
            for (const auto& view : cover->subviews()) {
                if (auto* found = dynamic_cast<classSelectView*>(view.get())) menu = found;
            }
        }
        return menu ? menu->getData() : std::vector<std::string>{};
    }
    // Needs a menuItems call just before, which opens the menu and sets the pointer. A failed
    // assertion leaves just this helper, not the calling test.
    void chooseMenuRow(long row) {
        ASSERT_NE(menu, nullptr);
        tap(tableCell(menu->table(), 0, row));
        finishAnimations();
    }
    // The edit entry is the last in both menus: row 1 of two for a time album, row 0 of one for a
    // class album. Counting from the end serves both.
    void enterEditMode(albumImageListViewController1& screen) {
        const auto items = menuItems(screen);
        chooseMenuRow(static_cast<long>(items.size()) - 1);
        ASSERT_TRUE(screen.isEditing());
    }
    // A tap on the date label stands for a tap on the row. In edit mode it asks what to do,
    // otherwise it opens the photo.
    void tapRow(albumImageListViewController1& screen, long row) {
        tap(cell(screen, row).dateLabel());
        finishAnimations();
    }

    // Not owned; it points into the cover's views and is good just while that menu is open.
    classSelectView* menu = nullptr;
};

TEST_F(AlbumPhotosTest, PhotosComePageByPage) {
    // A full page of 20, so the list must allow for another one.
    auto screen = open(true, photos(20));
    EXPECT_EQ(screen->getTitle(), "小明的成长");
    EXPECT_EQ(requestsOf("getalbumcontlist").back().field("albumid"), "501");
    EXPECT_EQ(requestsOf("getalbumcontlist").back().field("startpage"), "1");
    EXPECT_EQ(cell(*screen, 0).dateLabel().text(), "2026-04-12 08:40");
    EXPECT_EQ(cell(*screen, 0).descriptionLabel().text(), "春游合影");
    EXPECT_EQ(screen->table().rectForRow(ui::IndexPath::forRow(0, 0)).height(), 100) << "at least 100";

    // The second page holds 19 rows, one short of full, which marks the end. They are appended: 20
    // + 19 = 39.
    server.answer("getalbumcontlist", ok(core::Value::dictionary({{"images", photos(19, 21)}})));
    screen->table().refreshFooter()->beginRefreshing();
    ASSERT_TRUE(settle());
    EXPECT_EQ(requestsOf("getalbumcontlist").back().field("startpage"), "2");
    EXPECT_EQ(screen->photos().size(), 39u);
    EXPECT_TRUE(screen->table().refreshFooter()->hasNoMoreData());
    EXPECT_EQ(screen->emptyPrompt(), nullptr);
}

// Both photo screens name what they failed to get, whether the server refused or never answered.
TEST_F(AlbumPhotosTest, APhotoListThatFailsToLoadSaysSo) {
    struct Case {
        const char* screen;
        testsupport::Reply reply;
        const char* shown;
    };
    // A closed connection and a refusal with an empty message both lead to the fixed text; a
    // message that has content is shown as it came.
    const std::vector<Case> cases = {
        {"list", testsupport::Reply::closed(), "获取照片失败"},
        {"list", testsupport::Reply::json(R"({"code":"500","message":""})"), "获取照片失败"},
        {"list", refused("相册不存在"), "相册不存在"},
        {"grid", testsupport::Reply::closed(), "获取照片失败"},
    };
    for (const Case& c : cases) {
        server.answer("getalbumcontlist", c.reply);
        // The base pointer lets both screen classes share the steps below.
        ui::ViewControllerPtr screen;
        if (std::string(c.screen) == "list") {
            auto list = ui::ViewController::create<albumImageListViewController1>();
            list->ID = "401";
            screen = list;
        } else {
            auto grid = ui::ViewController::create<albumImageListViewController>();
            grid->ID = "401";
            screen = grid;
        }
        push(screen);
        EXPECT_EQ(progressError(), c.shown) << c.screen;
        // Clears the message and the screen, so each case starts from the same stack and can't
        // pass on the previous text.
        closeOverlays();
        goBack();
    }
}

TEST_F(AlbumPhotosTest, ALongDescriptionMakesItsRowTaller) {
    core::Value rows = photos(1);
    // 400 characters can't fit on one line, so the label has to wrap and push the row past its
    // minimum of 100.
    rows.at(0).set("content", std::string(400, 'x'));
    auto screen = open(true, rows);
    const double height = screen->table().rectForRow(ui::IndexPath::forRow(0, 0)).height();
    EXPECT_GT(height, 100);
    // Above that minimum the height is the label's lower edge plus 10. A label ending at 240 would
    // give a row of 250.
    EXPECT_NEAR(height, cell(*screen, 0).descriptionLabel().frame().maxY() + 10, 0.5);
}

TEST_F(AlbumPhotosTest, AnEmptyClassAlbumOffersItsUploadAndALaterEmptyPageKeepsTheRows) {
    auto screen = open(false, core::Value::array());
    ASSERT_NE(screen->emptyPrompt(), nullptr);
    render("album-empty");
    server.answer("getalbumcontlist", ok(core::Value::dictionary({{"images", photos(20)}})));
    // Pulling the header starts over from the first page. The 20 rows fill it, so the prompt goes
    // and a further page can be asked for.
    screen->table().refreshHeader()->beginRefreshing();
    ASSERT_TRUE(settle());
    EXPECT_EQ(screen->emptyPrompt(), nullptr);
    server.answer("getalbumcontlist", ok(core::Value::dictionary({{"images", core::Value::array()}})));
    // The next page is empty. It must end the paging, but neither clear the 20 rows nor bring back
    // the prompt for an empty album.
    screen->table().refreshFooter()->beginRefreshing();
    ASSERT_TRUE(settle());
    EXPECT_EQ(screen->photos().size(), 20u);
    EXPECT_EQ(screen->emptyPrompt(), nullptr);
    EXPECT_TRUE(screen->table().refreshFooter()->hasNoMoreData());
}

TEST_F(AlbumPhotosTest, ThreePicturesGoUpTogetherAsAlbumPictures) {
    auto screen = open(true);
    const auto files = libraryPictures(4);
    EXPECT_EQ(menuItems(*screen), (std::vector<std::string>{"上传照片", "编辑照片"}));
    chooseMenuRow(0);
    auto sheets = ui::ActionSheet::visibleSheets();
    ASSERT_EQ(sheets.size(), 1u);
    EXPECT_EQ(sheets[0]->title(), "添加照片");
    sheets[0]->pressButton(1);  // 从相册中选择
    finishAnimations();
    // The picker is presented over the screen, not pushed, so it isn't found at the top of the
    // navigation stack.
    auto* picker = dynamic_cast<media::PhotoPickerController*>(screen->presentedViewController());
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->maximumCount(), 10);
    EXPECT_EQ(picker->mediaTypes(), std::vector<std::string>{media::kMediaTypeImage});
    // Picked out of order and with picture 1 left out, so that an upload in library order would be
    // noticed.
    for (std::size_t index : {2, 0, 3}) ASSERT_TRUE(picker->toggle(index));
    server.answer("upfilelist", ok());
    server.clear();
    // Six rows instead of the first three, so the count below proves that the list was loaded
    // anew.
    server.answer("getalbumcontlist", ok(core::Value::dictionary({{"images", photos(6)}})));
    picker->done();
    // The success shows for a second of the test's clock, which only the test moves on.
    ASSERT_TRUE(testsupport::waitUntil([] { return !progressSuccess().empty(); }));
    EXPECT_EQ(progressSuccess(), "图片上传成功");
    EXPECT_EQ(screen->presentedViewController(), nullptr) << "the picker went";

    const auto uploads = requestsOf("upfilelist");
    ASSERT_EQ(uploads.size(), 1u) << "one request for the whole pick";
    EXPECT_EQ(uploads[0].field("type"), "8");
    EXPECT_EQ(uploads[0].field("contentid"), "501");
    // The request also carries form fields; keeping just the image parts lets the index match the
    // order of picking.
    std::vector<testsupport::RecordedPart> images;
    for (const auto& part : uploads[0].parts) {
        if (part.name == "imageFile") images.push_back(part);
    }
    ASSERT_EQ(images.size(), 3u);
    // Picture i of the library is 40 + i wide, so the picks 2, 0 and 3 must arrive as 42, 40 and
    // 43.
    const int widths[] = {42, 40, 43};
    for (std::size_t i = 0; i < 3; ++i) {
        // The number in the name is the place in the pick, not in the library: picture 2 goes up
        // as image_0.png.
        EXPECT_EQ(images[i].fileName, "image_" + std::to_string(i) + ".png");
        auto image = ui::Image::fromData(images[i].bytes);
        ASSERT_TRUE(image) << "a picture";
        // FF D8 opens every JPEG file. The content is JPEG although the file name ends in .png.
        EXPECT_EQ(images[i].bytes.substr(0, 2), "\xFF\xD8") << "as JPEG";
        EXPECT_EQ(image->pixelSize().width, widths[i]) << "in the order picked";
    }
    ASSERT_TRUE(settle());
    EXPECT_EQ(requestsOf("getalbumcontlist").back().field("startpage"), "1") << "the list starts afresh";
    EXPECT_EQ(screen->photos().size(), 6u);
    EXPECT_EQ(progressSuccess(), "图片上传成功") << "the reload leaves the message";
}

TEST_F(AlbumPhotosTest, AFailedUploadSaysWhy) {
    auto screen = open(true);
    // One upload is refused with a message and one gets no reply, which leads to the fixed text.
    for (const auto& [reply, text] : {std::pair{refused("上传空间已满"), "上传空间已满"},
                                      std::pair{testsupport::Reply::closed(), "图片上传失败"}}) {
        server.answer("upfilelist", reply);
        // Calls the upload directly and skips the picker, since just the outcome matters here.
        screen->udateImage({"jpeg"});
        ASSERT_TRUE(testsupport::waitUntil([] { return !progressError().empty(); }));
        EXPECT_EQ(progressError(), text);
        EXPECT_EQ(screen->photos().size(), 3u);
        // Without this the next round's wait would end at once on the old message.
        closeOverlays();
    }
}

TEST_F(AlbumPhotosTest, ATimeAlbumsPhotoIsDeletedOrDescribed) {
    auto screen = open(true);
    enterEditMode(*screen);
    EXPECT_FALSE(cell(*screen, 0).editLayer().isHidden()) << "the badge shows";
    tapRow(*screen, 1);
    // Rows count from 0 while the photo IDs start at 1, so row 1 must delete the photo with ID 2.
    EXPECT_EQ(screen->selectedRow(), 1);
    checkedAlert("请选择您的操作", "", {"取消", "删除", "编辑"});
    server.answer("deletealbumcont", ok());
    pressAlertButton("删除");
    // Edit mode ends with the choice itself; this is checked before the wait for the server's
    // reply.
    EXPECT_FALSE(screen->isEditing()) << "one operation only";
    ASSERT_TRUE(testsupport::waitUntil([] { return !progressSuccess().empty(); }));
    EXPECT_EQ(progressSuccess(), "删除图片成功");
    EXPECT_EQ(requestsOf("deletealbumcont").at(0).field("contid"), "2");
    ASSERT_TRUE(settle());
    EXPECT_EQ(requestsOf("getalbumcontlist").size(), 2u) << "reloaded";

    // The deletion ended edit mode, so it has to be entered again for the second operation.
    enterEditMode(*screen);
    tapRow(*screen, 0);
    pressAlertButton("编辑");
    finishAnimations();
    auto editor = top<inputImageDescribeViewController>();
    ASSERT_TRUE(editor);
    // The editor must receive the tapped photo's ID and text, or it would save to another photo or
    // start out empty.
    EXPECT_EQ(editor->ID, "1");
    EXPECT_EQ(editor->content, std::optional<std::string>("春游合影"));
    EXPECT_TRUE(editor->refrshTag.isSameObject(screen->refrshTag)) << "one flag for both";
}

TEST_F(AlbumPhotosTest, AClassAlbumsPhotoIsSavedIntoTheTimeAlbum) {
    core::Value rows = photos(3);
    // Gives the third row a path of its own, so the saved path can only have come from the row
    // that was tapped.
    rows.at(2).set("imagepath", "file:///nowhere/outing-3.jpg");
    auto screen = open(false, rows);
    EXPECT_EQ(menuItems(*screen), std::vector<std::string>{"编辑照片"});
    chooseMenuRow(0);
    tapRow(*screen, 2);
    // A class album offers neither deleting nor editing, just the copy into the time album.
    checkedAlert("请选择您的操作", "", {"取消", "保存到时光相册"});
    server.answer("savemyalbum", ok());
    pressAlertButton("保存到时光相册");
    ASSERT_TRUE(testsupport::waitUntil([] { return !progressSuccess().empty(); }));
    EXPECT_EQ(progressSuccess(), "保存成功");
    const auto request = requestsOf("savemyalbum").at(0);
    EXPECT_EQ(request.field("albumid"), "401");
    EXPECT_EQ(request.field("imagepath"), "file:///nowhere/outing-3.jpg");
    // Gives a stray reload the chance to reach the server. Counting straight away could find one
    // request just because it was too early.
    flushRequests();
    EXPECT_EQ(requestsOf("getalbumcontlist").size(), 1u) << "a copy reloads nothing";

    // Cancelling uses up the operation too: edit mode ends and nothing is sent.
    enterEditMode(*screen);
    tapRow(*screen, 0);
    pressAlertButton("取消");
    EXPECT_FALSE(screen->isEditing());
    expectNothingSent("deletealbumcont");
}

TEST_F(AlbumPhotosTest, APhotoOpensFullScreen) {
    auto screen = open(true);
    // Outside edit mode the row asks nothing and goes straight to the viewer.
    tapRow(*screen, 0);
    XHImageViewer* viewer = nullptr;
    for (const auto& view : window->subviews()) {
        if (auto* found = dynamic_cast<XHImageViewer*>(view.get())) viewer = found;
    }
    ASSERT_NE(viewer, nullptr) << "the image viewer shows";
    // Just the tapped photo gets a page here, unlike in the grid, where every visible item has
    // one.
    EXPECT_EQ(viewer->imgViews().size(), 1u);
    // Compares addresses: the viewer must not take over the row's own thumbnail, which would then
    // be missing from the list.
    EXPECT_NE(viewer->imgViews()[0].get(), &cell(*screen, 0).thumbnail()) << "a page of its own";
    viewer->dismissWithAnimate();
    finishAnimations();
}

}  // namespace
