// The photo description editor, the photo grid and the time-album screen.
#include <gtest/gtest.h>

#include "AlbumsFixture.h"
#include "platform/ui/view/Keyboard.h"
#include "src/common/teachcommon/viewcontrollers/class/albums/albumImageListViewController.h"
#include "src/common/teachcommon/viewcontrollers/class/albums/albumImageListViewController1.h"
#include "src/common/teachcommon/viewcontrollers/class/albums/inputImageDescribeViewController.h"
#include "src/common/teachcommon/viewcontrollers/class/albums/timeAlbumViewController.h"
#include "src/common/views/XHImageViewer.h"
#include "tests/support/EventLoop.h"

namespace {

// Places the description editor over the photo list that it belongs to, so a test can follow a
// save back to the list and count its requests.
class DescriptionEditorTest : public AlbumsFixture {
  protected:
    // The photo list of a time album with the editor of its first photo over it.
    std::shared_ptr<inputImageDescribeViewController> open(std::optional<std::string> content) {
        // The list loads as soon as it is pushed. That first load counts in the tests below: one
        // request means no reload, two mean one reload.
        server.answer("getalbumcontlist", ok(core::Value::dictionary({{"images", photos(2)}})));
        list = ui::ViewController::create<albumImageListViewController1>();
        list->ID = "501";
        list->isTimeAlbumList = true;
        push(list);
        auto editor = ui::ViewController::create<inputImageDescribeViewController>();
        editor->ID = "1";
        editor->imageUrl = "file:///nowhere/birthday.jpg";
        // No value stands for a photo without a description, as opposed to an empty text.
        editor->content = std::move(content);
        // The editor and the list work with one flag: a save raises it through the editor, and the
        // list looks at it when it shows again. Without this line the list would never learn of
        // the save.
        editor->refrshTag = list->refrshTag;
        push(editor);
        return editor;
    }
    // Edits as a user would: a tap for the focus, then deleting and typing. The loop needs the
    // caret behind the text, since deleteBackward removes what stands before it.
    void typeDescription(inputImageDescribeViewController& editor, const std::string& text) {
        tap(editor.textView());
        while (editor.textView().hasText()) editor.textView().deleteBackward();
        editor.textView().insertText(text);
        // Puts the keyboard away, so that the save button is tapped with the form at rest.
        window->endEditing(true);
        finishAnimations();
    }

    std::shared_ptr<albumImageListViewController1> list;
};

TEST_F(DescriptionEditorTest, APhotoWithoutDescriptionShowsThePlaceholder) {
    auto editor = open(std::nullopt);
    EXPECT_EQ(editor->getTitle(), "编辑");
    EXPECT_EQ(editor->textView().text(), "");
    EXPECT_EQ(editor->textView().placeholder(), inputImageDescribeViewController::kPlaceholder);
    render("album-photo-description");
}

TEST_F(DescriptionEditorTest, ASavedDescriptionMakesTheListReload) {
    auto editor = open("春游合影");
    EXPECT_EQ(editor->textView().text(), "春游合影");
    // Three spaces replace the old text. They must be neither trimmed nor refused; just a truly
    // empty field is.
    typeDescription(*editor, "   ");
    server.answer("editimage", ok());
    tap(editor->saveButton());
    ASSERT_TRUE(testsupport::waitUntil([] { return !progressSuccess().empty(); }))
        << "spaces are a description";
    EXPECT_EQ(progressSuccess(), "添加描述信息成功");
    const auto request = requestsOf("editimage").at(0);
    EXPECT_EQ(request.field("imageid"), "1");
    EXPECT_EQ(request.field("content"), "   ");
    finishAnimations();
    // The editor leaves and the list reloads only after the message, so both have to finish before
    // the requests are counted.
    ASSERT_TRUE(settle());
    EXPECT_EQ(top<albumImageListViewController1>(), list);
    EXPECT_EQ(list->refrshTag.str(), "0") << "the list acted on the flag";
    // The first request came from opening the list, the second from the save. It asks for page 1,
    // so the list starts over and doesn't append.
    EXPECT_EQ(requestsOf("getalbumcontlist").size(), 2u);
    EXPECT_EQ(requestsOf("getalbumcontlist").back().field("startpage"), "1");
}

TEST_F(DescriptionEditorTest, AnEmptyDescriptionIsRefusedAndBackReloadsNothing) {
    auto editor = open("春游合影");
    // With the field emptied, the check on the client fires before any request goes out.
    typeDescription(*editor, "");
    tap(editor->saveButton());
    expectErrorShownFor("请填写描述信息", 1);
    expectNothingSent("editimage");

    // The second save passes that check but gets no reply. The text must survive, and the flag
    // must stay down.
    server.answer("editimage", testsupport::Reply::closed());
    typeDescription(*editor, "生日");
    tap(editor->saveButton());
    ASSERT_TRUE(waitForReply());
    EXPECT_EQ(progressError(), "填写描述信息失败");
    EXPECT_EQ(editor->textView().text(), "生日");
    closeOverlays();

    // A flag raised before the server had confirmed the save would show up here as a second list
    // request.
    goBack();
    EXPECT_EQ(requestsOf("getalbumcontlist").size(), 1u) << "going back without a save reloads nothing";
}

TEST_F(DescriptionEditorTest, TheFormStaysWhereTheKeyboardLeavesItFree) {
    auto editor = open(std::nullopt);
    // The position at rest, which must hold both with the keyboard up and after it has gone.
    const double before = editor->container().frame().y();
    tap(editor->textView());
    finishAnimations();
    ASSERT_TRUE(ui::Keyboard::isVisible());
    // Converting to nullptr gives window coordinates, which can be compared with the keyboard's
    // frame.
    const ui::Rect field = editor->textView().convertRect(editor->textView().bounds(), nullptr);
    EXPECT_LE(field.maxY(), ui::Keyboard::frame().y()) << "the description stays above the keyboard";
    EXPECT_EQ(editor->container().frame().y(), before) << "the docked bar covers nothing of it";
    window->endEditing(true);
    finishAnimations();
    EXPECT_EQ(editor->container().frame().y(), before);
}

// The grid and the time-album screen ----------------------------------------------------------

TEST_F(AlbumsFixture, TheGridShowsAllPhotosAtOnceAndOpensThemFullScreen) {
    server.answer("getalbumcontlist", ok(core::Value::dictionary({{"images", photos(7)}})));
    auto grid = ui::ViewController::create<albumImageListViewController>();
    grid->ID = "401";
    push(grid);
    const auto request = requestsOf("getalbumcontlist").at(0);
    EXPECT_EQ(request.field("albumid"), "401");
    EXPECT_EQ(request.field("startpage"), "") << "no pages";
    EXPECT_EQ(grid->photos().size(), 7u);
    const ui::Rect item = grid->grid().frameForItem(ui::IndexPath::forRow(0, 0));
    EXPECT_NEAR(item.width(), item.height(), 0.01);
    // The viewer lies over the window and isn't pushed, so it is looked for among the window's
    // subviews.
    tapItem(grid->grid(), 1);
    XHImageViewer* viewer = nullptr;
    for (const auto& view : window->subviews()) {
        if (auto* found = dynamic_cast<XHImageViewer*>(view.get())) viewer = found;
    }
    ASSERT_NE(viewer, nullptr);
    // The viewer gets one page for each visible item, which needn't be all seven. The tapped item
    // 1 must still come up as page 1.
    EXPECT_EQ(viewer->imgViews().size(), grid->grid().indexPathsForVisibleItems().size());
    EXPECT_EQ(viewer->pageIndex(), 1);
    viewer->dismissWithAnimate();
    finishAnimations();
}

TEST_F(AlbumsFixture, TheTimeAlbumScreenReadsTheUsersRows) {
    // The rows are plain strings because the test checks just their number.
    server.answer("getnoticecontlist",
                  ok(core::Value::dictionary(
                      {{"noticelist", core::Value::array({core::Value("a"), core::Value("b")})}})));
    auto screen = ui::ViewController::create<timeAlbumViewController>();
    push(screen);
    EXPECT_EQ(screen->getTitle(), "时光相册");
    const auto request = requestsOf("getnoticecontlist").at(0);
    EXPECT_EQ(request.field("userid"), "1001");
    EXPECT_EQ(request.field("type"), "2");
    EXPECT_EQ(screen->rows().size(), 2u);
}

}  // namespace
