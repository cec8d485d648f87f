/*
 * Drives the album list and the album editor with simulated taps and checks both what the screens
 * show and what the server received. Time albums and class albums share one list controller: the
 * former ask with type 2 and have a right button, the latter ask with type 1 and have none. The
 * editor tests build on the list fixture, so an editor lies over a time-album list and a test can
 * check where the user lands after creating, saving or deleting. A reply has to be set before the
 * step that sends its request.
 */
#include <gtest/gtest.h>

#include "AlbumsFixture.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "src/account/myviewController.h"
#include "src/common/teachcommon/viewcontrollers/class/albums/albumImageListViewController1.h"
#include "src/common/teachcommon/viewcontrollers/class/albums/albumListCell.h"
#include "src/common/teachcommon/viewcontrollers/class/albums/albumListViewController.h"
#include "src/common/teachcommon/viewcontrollers/class/albums/albumManagerView.h"
#include "src/common/teachcommon/viewcontrollers/class/albums/editalbumListViewController.h"
#include "tests/support/EventLoop.h"

namespace {

class AlbumListTest : public AlbumsFixture {
  protected:
    // The time albums, opened from the me tab's "时光相册" as a parent does.
    std::shared_ptr<albumListViewController> openTimeAlbums(const core::Value& rows = albums(2)) {
        // Opening the list sends its request at once, so the rows must be on the server before the
        // tap.
        server.answer("getalbumlist", ok(core::Value::dictionary({{"albumlist", rows}})));
        // Needs myviewController on top of the stack, so call this before pushing another screen.
        auto me = std::dynamic_pointer_cast<myviewController>(nav->topViewController()->shared_from_this());
        window->layoutIfNeeded();
        // The row is found by its text and not by position, so the helper survives a new order of
        // the me tab. Rows for which the table gives no cell are skipped.
        for (long section = 0; section < me->table().numberOfSections(); ++section) {
            for (long row = 0; row < me->table().numberOfRowsInSection(section); ++row) {
                auto cell = me->table().cellForRow(ui::IndexPath::forRow(row, section));
                if (cell && cell->textLabel()->text() == "时光相册") tap(*cell);
            }
        }
        // The screen change has to end and the reply has to arrive before the top controller and
        // its cells can be read.
        finishAnimations();
        EXPECT_TRUE(settle());
        window->layoutIfNeeded();
        return top<albumListViewController>();
    }
    // Sets the class ID and leaves the rest at its defaults, which stand for class albums: the
    // request then carries type 1. The list is pushed directly, without passing through the me
    // tab's rows.
    std::shared_ptr<albumListViewController> openClassAlbums(const core::Value& rows) {
        server.answer("getalbumlist", ok(core::Value::dictionary({{"albumlist", rows}})));
        auto list = ui::ViewController::create<albumListViewController>();
        list->ID = "101";
        push(list);
        return list;
    }
    // A cell of another class throws std::bad_cast here, which GoogleTest reports as a failure of
    // the running test.
    albumListCell& cell(albumListViewController& list, long index) {
        return dynamic_cast<albumListCell&>(*list.grid().cellForItem(ui::IndexPath::forRow(index, 0)));
    }
    // Gives null when no bar is on the screen, which is how the tests see that it has gone.
    albumManagerView* manager(albumListViewController& list) {
        return dynamic_cast<albumManagerView*>(list.view()->viewWithTag(albumManagerView::kTag));
    }
};

TEST_F(AlbumListTest, TheMeTabOpensTheTimeAlbumsWithTheirOwnButton) {
    auto list = openTimeAlbums();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->getTitle(), "时光相册");
    const auto request = requestsOf("getalbumlist").back();
    EXPECT_EQ(request.field("classid"), "101");
    EXPECT_EQ(request.field("type"), "2");
    EXPECT_NE(list->navigationItem().rightBarButtonItem(), nullptr);
    EXPECT_EQ(cell(*list, 0).title().text(), "小明的成长(3)");
    EXPECT_EQ(cell(*list, 0).date().text(), "2026-04-12");
    EXPECT_TRUE(list->emptyLabel().isHidden());
    const ui::Rect item = list->grid().frameForItem(ui::IndexPath::forRow(0, 0));
    // The height follows from the width: an item 150 wide must be 200 high. The tolerance takes up
    // rounding.
    EXPECT_NEAR(item.height(), item.width() + 50, 0.01);
    render("album-list");
}

TEST_F(AlbumListTest, TheClassAlbumsOnlyShow) {
    auto list = openClassAlbums(core::Value::array());
    EXPECT_EQ(list->getTitle(), "相册");
    EXPECT_EQ(requestsOf("getalbumlist").back().field("type"), "1");
    EXPECT_EQ(list->navigationItem().rightBarButtonItem(), nullptr) << "no manage mode for class albums";
    EXPECT_FALSE(list->emptyLabel().isHidden());
    EXPECT_EQ(list->emptyLabel().text(), "相册为空");

    // The same screen now asks twice more. A refusal shows the server's own words; a closed
    // connection brings none, so the fixed text appears instead.
    server.answer("getalbumlist", refused("您还不是这个班级的成员"));
    list->getdata();
    ASSERT_TRUE(waitForReply());
    EXPECT_EQ(progressError(), "您还不是这个班级的成员");
    // Clears the first message, so that the next check can't pass on an old one.
    closeOverlays();
    server.answer("getalbumlist", testsupport::Reply::closed());
    list->getdata();
    ASSERT_TRUE(waitForReply());
    EXPECT_EQ(progressError(), "获取相册失败");
}

TEST_F(AlbumListTest, WithoutAClassNothingIsAsked) {
    // ID stays unset, so there is no class to ask for. The empty label must stay hidden as well,
    // since no reply has said that the list is empty.
    auto list = ui::ViewController::create<albumListViewController>();
    push(list);
    expectNothingSent("getalbumlist");
    EXPECT_TRUE(list->emptyLabel().isHidden());
}

TEST_F(AlbumListTest, AnAlbumOpensItsPhotos) {
    auto list = openTimeAlbums();
    server.answer("getalbumcontlist", ok(core::Value::dictionary({{"images", photos(2)}})));
    // Takes the second album, so a screen that always opened the first would show 501 instead of
    // 502.
    tapItem(list->grid(), 1);
    ASSERT_TRUE(settle());
    auto photosScreen = top<albumImageListViewController1>();
    ASSERT_TRUE(photosScreen);
    EXPECT_EQ(photosScreen->ID, "502");
    EXPECT_EQ(photosScreen->getTitle(), "周末出游");
    // The flag must travel along, because the photo screen picks its menu and its operations by
    // it.
    EXPECT_TRUE(photosScreen->isTimeAlbumList);
    EXPECT_EQ(requestsOf("getalbumcontlist").back().field("albumid"), "502");
}

TEST_F(AlbumListTest, TheDropDownCreatesOrManagesAndComesOnce) {
    auto list = openTimeAlbums();
    // Both presses come before the animation ends, the moment at which a second bar could slip in.
    list->rightBtnClicked(nullptr);
    list->rightBtnClicked(nullptr);
    finishAnimations();
    int bars = 0;
    // Counts the direct subviews by tag; viewWithTag returns a single view and would hide a
    // duplicate.
    for (const auto& view : list->view()->subviews()) bars += view->tag() == albumManagerView::kTag ? 1 : 0;
    EXPECT_EQ(bars, 1) << "a second tap adds no second bar";
    ASSERT_NE(manager(*list), nullptr);
    EXPECT_EQ(manager(*list)->bar()->frame().y(), 0);

    // Manage: every album shows its badge and opens the editor.
    tap(*manager(*list)->bar()->subviews().at(1));
    finishAnimations();
    EXPECT_EQ(manager(*list), nullptr) << "the bar went";
    EXPECT_TRUE(list->isEditMode());
    EXPECT_EQ(cell(*list, 0).badgeLayer().alpha(), 1);
    // The same tap opens the photos outside manage mode, so this shows that the mode changes where
    // an item leads.
    tapItem(list->grid(), 0);
    auto editor = top<editalbumListViewController>();
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->type, editalbumListViewController::kEdit);
    EXPECT_EQ(editor->ID, "501");
    EXPECT_EQ(editor->getTitle(), "编辑相册");
    // Returning must reset the mode, or the next tap on an album would open the editor again.
    goBack();
    EXPECT_FALSE(list->isEditMode()) << "coming back ends manage mode";
    EXPECT_EQ(cell(*list, 0).badgeLayer().alpha(), 0);

    // Create.
    list->rightBtnClicked(nullptr);
    finishAnimations();
    tap(*manager(*list)->bar()->subviews().at(0));
    finishAnimations();
    editor = top<editalbumListViewController>();
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->type, editalbumListViewController::kCreate);
    EXPECT_TRUE(editor->isTimeAlbumList);
}

// The editor ------------------------------------------------------------------------------------

class AlbumEditorTest : public AlbumListTest {
  protected:
    // Leaves the editor on top of an open time-album list. Editing also needs the album's row,
    // which fills the fields, and its ID, which the update and delete requests carry; creating
    // starts with empty fields.
    std::shared_ptr<editalbumListViewController> openEditor(long type) {
        auto list = openTimeAlbums();
        auto editor = ui::ViewController::create<editalbumListViewController>();
        editor->type = type;
        editor->isTimeAlbumList = true;
        if (type == editalbumListViewController::kEdit) {
            editor->data = album("501", "小明的成长");
            editor->ID = "501";
        }
        push(editor);
        return editor;
    }
};

// What is typed into the two fields and the error that must follow.
struct CheckCase {
    const char* name;
    const char* description;
    const char* shown;
};

// WithParamInterface adds just the parameter. TestWithParam would bring in testing::Test a second
// time, next to the one inherited through the fixture.
class AlbumCheckTest : public AlbumEditorTest, public testing::WithParamInterface<CheckCase> {};

// The checks run before any request, so addalbum must never reach the server in these cases.
TEST_P(AlbumCheckTest, ACreationNeedsANameOfTenAtMostAndADescription) {
    auto editor = openEditor(editalbumListViewController::kCreate);
    type(editor->nameField(), GetParam().name);
    type(editor->descriptionField(), GetParam().description);
    tap(editor->okButton());
    expectErrorShownFor(GetParam().shown, 1);
    expectNothingSent("addalbum");
}

// Each case breaks a single rule, so the message tells which check fired. The last name has eleven
// characters, the ten numerals with the final one repeated, and is thus one over the limit.
INSTANTIATE_TEST_SUITE_P(Fields, AlbumCheckTest,
                         testing::Values(CheckCase{"", "暑假里的照片", "请填写相册名称"},
                                         CheckCase{"暑假", "", "请填写相册描述信息"},
                                         CheckCase{"一二三四五六七八九十十", "描述",
                                                   "相册名称最多十个字符，请重新输入"}));

TEST_F(AlbumEditorTest, ACreatedAlbumOpensInPlaceOfTheEditor) {
    auto editor = openEditor(editalbumListViewController::kCreate);
    EXPECT_EQ(editor->getTitle(), "创建相册");
    EXPECT_EQ(editor->okButton().title(), "创建相册");
    render("album-editor");
    // Exactly ten characters, the longest name allowed. In UTF-8 they take 30 bytes, so a limit
    // counted in bytes would refuse it.
    type(editor->nameField(), "一二三四五六七八九十");
    type(editor->descriptionField(), "十个字的名字");
    // The new album's ID lies one level down, in the inner result. Both replies are set before the
    // tap because a successful creation goes straight on to load the album's photos.
    server.answer("addalbum",
                  ok(core::Value::dictionary({{"result", core::Value::dictionary({{"id", "777"}})}})));
    server.answer("getalbumcontlist", ok(core::Value::dictionary({{"images", core::Value::array()}})));
    tapAndWaitForReply(editor->okButton());
    ASSERT_TRUE(settle());
    const auto request = requestsOf("addalbum").at(0);
    EXPECT_EQ(request.field("classid"), "101");
    EXPECT_EQ(request.field("type"), "2");
    EXPECT_EQ(request.field("title"), "一二三四五六七八九十");
    EXPECT_EQ(request.field("content"), "十个字的名字");
    auto photosScreen = top<albumImageListViewController1>();
    ASSERT_TRUE(photosScreen);
    // The ID comes from the reply, the title from the name just typed.
    EXPECT_EQ(photosScreen->ID, "777");
    EXPECT_EQ(photosScreen->getTitle(), "一二三四五六七八九十");
    // Three screens: the me tab, the album list and the photos. Had the editor stayed in the stack
    // there would be four, and going back would return to a filled form. The assertion also guards
    // the index below.
    ASSERT_EQ(nav->viewControllers().size(), 3u);
    EXPECT_EQ(nav->viewControllers()[1]->className(), "albumListViewController") << "back leads to the list";
}

TEST_F(AlbumEditorTest, ARefusedCreationKeepsTheEditorAsTyped) {
    auto editor = openEditor(editalbumListViewController::kCreate);
    type(editor->nameField(), "暑假");
    type(editor->descriptionField(), "照片");
    server.answer("addalbum", refused("只有班主任老师可以创建班级相册"));
    tapAndWaitForReply(editor->okButton());
    EXPECT_EQ(progressError(), "只有班主任老师可以创建班级相册");
    // Compares pointers: the very same editor must still be on top, not a fresh one, so that its
    // text is kept for another attempt.
    EXPECT_EQ(top<editalbumListViewController>(), editor);
    EXPECT_EQ(editor->nameField().text(), "暑假");

    // The second attempt starts from the same form with the first message cleared, and now gets no
    // reply at all.
    closeOverlays();
    server.answer("addalbum", testsupport::Reply::closed());
    tapAndWaitForReply(editor->okButton());
    EXPECT_EQ(progressError(), "创建相册失败");
    EXPECT_EQ(top<editalbumListViewController>(), editor);
}

TEST_F(AlbumEditorTest, SavingRenamesAndGoesBack) {
    auto editor = openEditor(editalbumListViewController::kEdit);
    EXPECT_EQ(editor->nameField().text(), "小明的成长");
    EXPECT_EQ(editor->descriptionField().text(), "小明的成长的照片");
    // When editing, the large button deletes. Saving belongs to the right navigation button, which
    // is why rightBtnClicked is called below.
    EXPECT_EQ(editor->okButton().title(), "删除相册");
    type(editor->nameField(), "小明九岁");
    server.answer("updatealbum", ok());
    editor->rightBtnClicked(nullptr);
    ASSERT_TRUE(testsupport::waitUntil([] { return !progressSuccess().empty(); }));
    EXPECT_EQ(progressSuccess(), "保存成功");
    const auto request = requestsOf("updatealbum").at(0);
    EXPECT_EQ(request.field("albumid"), "501");
    EXPECT_EQ(request.field("title"), "小明九岁");
    // The description wasn't touched, yet it is sent along with the new name.
    EXPECT_EQ(request.field("content"), "小明的成长的照片");
    finishAnimations();
    ASSERT_TRUE(settle());
    EXPECT_TRUE(top<albumListViewController>()) << "back on the list, which reloads";
}

TEST_F(AlbumEditorTest, DeletingAsksFirstWhateverTheFieldsHold) {
    auto editor = openEditor(editalbumListViewController::kEdit);
    // An empty description stops a creation. Deleting must get past it, so the fields are left in
    // that state on purpose.
    type(editor->descriptionField(), "");
    tap(editor->okButton());
    checkedAlert("注意", "确定要删除这个相册么?", {"确定", "取消"});
    // Cancelling sends nothing and leaves the editor in place, so the same button can ask again
    // below.
    pressAlertButton("取消");
    expectNothingSent("deletealbum");
    EXPECT_EQ(top<editalbumListViewController>(), editor);

    server.answer("deletealbum", ok());
    tap(editor->okButton());
    pressAlertButton("确定");
    ASSERT_TRUE(testsupport::waitUntil([] { return !progressSuccess().empty(); }));
    EXPECT_EQ(progressSuccess(), "删除成功");
    EXPECT_EQ(requestsOf("deletealbum").at(0).field("albumid"), "501");
    finishAnimations();
    ASSERT_TRUE(settle());
    EXPECT_TRUE(top<albumListViewController>());
}

TEST_F(AlbumEditorTest, ARefusedDeletionSaysWhy) {
    auto editor = openEditor(editalbumListViewController::kEdit);
    // No answer comes at all, so the fixed text shows and the editor stays open for another try.
    server.answer("deletealbum", testsupport::Reply::closed());
    tap(editor->okButton());
    pressAlertButton("确定");
    ASSERT_TRUE(waitForReply());
    EXPECT_EQ(progressError(), "删除相册失败");
    EXPECT_EQ(top<editalbumListViewController>(), editor);
}

}  // namespace
