/*
 * Checks the sheet that slides up from the bottom with a table of choices: where it lies, how a
 * tap on a row or on the backdrop closes it, and who hears of the choice. A row reaches a
 * DownSheetDelegate, or, for the photo chooser, a screen that is also a DownSheetPhotoTarget. The
 * clock is stepped by hand, so a test shows the sheet, advances by kAnimationSeconds until it
 * rests, taps, and advances again until it has left its superview. Taps on rows need the first
 * advance, as the table is still moving before it.
 */
#include "src/common/views/DownSheet.h"

#include <gtest/gtest.h>

#include "platform/ui/controllers/ViewController.h"
#include "src/common/views/DownSheetCell.h"
#include "src/common/views/DownSheetPhotoTarget.h"
#include "tests/src/common/views/ViewTestSupport.h"

namespace {

class RecordingDelegate : public DownSheetDelegate {
  public:
    void didSelectIndex(long index, DownSheet& sheet) override {
        chosen.push_back(index);
        // Reading the title back from the sheet shows that its models are still there during the
        // call and that the index matches them; at() throws for an index outside the list.
        title = sheet.modelList().at(std::size_t(index)).title;
    }
    std::vector<long> chosen;
    std::string title;
};

// It overrides nothing, so it stands for a delegate that leaves the choice to the base class's
// default.
class SilentDelegate : public DownSheetDelegate {};

// Both a controller and a photo target, so the chooser can find the target through the controller
// it is given; a plain ViewController in the same place is told nothing.
class PhotoScreen : public ui::ViewController, public DownSheetPhotoTarget {
  public:
    void actionSheet(ui::View& sheet, long index) override {
        choices.push_back(index);
        tag = sheet.tag();
    }
    std::vector<long> choices;
    long tag = 0;
};

class DownSheetTest : public ::testing::Test {
  protected:
    viewtest::ManualClock clock;
    std::shared_ptr<ui::Window> window = viewtest::keyWindow();

    std::shared_ptr<DownSheet> areaSheet() {
        return ui::View::create<DownSheet>(
            std::vector<DownSheetModel>{{"", "", "社区"}, {"", "", "班级空间"}, {"", "", "不限"}}, 300);
    }
    // Taps the middle of a row, in window coordinates.
    void tapRow(DownSheet& sheet, long row) {
        // rectForRow answers in the table's coordinates, and the conversion depends on where the
        // table is now. Call this once the slide has ended, or the tap lands where the row used to
        // be.
        ui::Rect r = sheet.tableView().rectForRow(ui::IndexPath::forRow(row, 0));
        window->sendTap(sheet.tableView().convertPoint({r.midX(), r.midY()}, nullptr));
    }
};

TEST_F(DownSheetTest, ThreeRowsEndExactlyAtTheBottomOfTheScreen) {
    auto sheet = areaSheet();
    sheet->showInView(nullptr);
    // The sheet itself covers the screen from the start, with no time passed; it is the table
    // inside that slides.
    EXPECT_EQ(sheet->frame(), ui::Screen::bounds());
    clock.advance(DownSheet::kAnimationSeconds);
    // Three rows make 165 points, 55 for each, so the table's top rests at 568 - 165 = 403.
    EXPECT_EQ(sheet->tableView().frame(), ui::Rect(0, 568 - 165, 320, 165));
    EXPECT_EQ(sheet->backgroundColor()->a, 0.4);
    EXPECT_FALSE(sheet->tableView().isScrollEnabled());
    viewtest::renderToFile(*window, "down_sheet");
}

TEST_F(DownSheetTest, BackdropTapClosesWithoutTellingTheDelegate) {
    RecordingDelegate delegate;
    auto sheet = areaSheet();
    sheet->setDelegate(&delegate);
    sheet->showInView(nullptr);
    clock.advance(DownSheet::kAnimationSeconds);
    std::weak_ptr<DownSheet> weak = sheet;
    // From here the view tree is what keeps the sheet alive, so the weak pointer shows when the
    // closed sheet lets go: at the end of the slide, not at the tap.
    sheet.reset();
    // y = 100 is well above the table's top at 403, so the tap meets the backdrop.
    window->sendTap({160, 100});
    EXPECT_FALSE(weak.expired());  // still sliding out
    clock.advance(DownSheet::kAnimationSeconds);
    EXPECT_TRUE(weak.expired());
    EXPECT_TRUE(delegate.chosen.empty());
}

TEST_F(DownSheetTest, ChoosingARowClosesAndTellsTheDelegateOnce) {
    RecordingDelegate delegate;
    auto sheet = areaSheet();
    sheet->setDelegate(&delegate);
    sheet->showInView(nullptr);
    clock.advance(DownSheet::kAnimationSeconds);
    tapRow(*sheet, 1);
    // The delegate hears of the choice during the tap, before the sheet has slid out.
    EXPECT_EQ(delegate.chosen, std::vector<long>{1});
    EXPECT_EQ(delegate.title, "班级空间");
    clock.advance(DownSheet::kAnimationSeconds);
    EXPECT_EQ(sheet->superview(), nullptr);
    // A closed table lies at the bottom edge with no height left, so nothing of it remains in
    // view.
    EXPECT_EQ(sheet->tableView().frame(), ui::Rect(0, 568, 320, 0));
    EXPECT_EQ(sheet->alpha(), 0);
    // Counted again after the slide, because the end of the animation must not report the choice a
    // second time.
    EXPECT_EQ(delegate.chosen.size(), 1u);
}

TEST_F(DownSheetTest, WithoutAnAnsweringDelegateChoosingOnlyCloses) {
    SilentDelegate silent;
    // No delegate and a delegate that does not answer must behave alike: the row tap closes the
    // sheet and nothing else happens.
    for (DownSheetDelegate* delegate :
         {static_cast<DownSheetDelegate*>(nullptr), static_cast<DownSheetDelegate*>(&silent)}) {
        auto sheet = areaSheet();
        sheet->setDelegate(delegate);
        sheet->showInView(nullptr);
        clock.advance(DownSheet::kAnimationSeconds);
        tapRow(*sheet, 0);
        clock.advance(DownSheet::kAnimationSeconds);
        EXPECT_EQ(sheet->superview(), nullptr);
    }
}

TEST_F(DownSheetTest, DelegateThatWentAwayIsNotCalled) {
    auto sheet = areaSheet();
    {
        // The delegate is destroyed before the sheet is even shown, and nobody clears it by hand.
        // The sheet has to notice by itself, so that delegate() gives null and the tap on row 2
        // does not call into a dead object.
        RecordingDelegate delegate;
        sheet->setDelegate(&delegate);
    }
    sheet->showInView(nullptr);
    clock.advance(DownSheet::kAnimationSeconds);
    tapRow(*sheet, 2);
    EXPECT_EQ(sheet->delegate(), nullptr);
}

TEST_F(DownSheetTest, RowsWithAndWithoutIcons) {
    // The chooser also works with no screen at all, in which case it appears over the key window.
    auto sheet = DownSheet::showGetPhotoView(nullptr);
    clock.advance(DownSheet::kAnimationSeconds);
    // The table is laid out first so that its cells exist; the casts below give null for a row
    // without a DownSheetCell.
    window->layoutIfNeeded();
    auto camera =
        std::dynamic_pointer_cast<DownSheetCell>(sheet->tableView().cellForRow(ui::IndexPath::forRow(0, 0)));
    auto cancel =
        std::dynamic_pointer_cast<DownSheetCell>(sheet->tableView().cellForRow(ui::IndexPath::forRow(2, 0)));
    ASSERT_TRUE(camera && cancel);
    camera->layoutIfNeeded();
    cancel->layoutIfNeeded();
    EXPECT_EQ(camera->leftView().frame(), ui::Rect(96, 17.5, 27, 17));
    // The label starts 15 points after the icon: the icon ends at 96 + 27 = 123, so the text
    // begins at 138.
    EXPECT_EQ(camera->InfoLabel().frame(), ui::Rect(96 + 27 + 15, 17.5, 140, 20));
    EXPECT_EQ(camera->leftView().image()->name(), "get_photo1");
    EXPECT_EQ(cancel->InfoLabel().text(), " 取消");
    // Without an icon the label takes the full width of 320 and centres its text. The space in
    // front of the title is part of the expected text.
    EXPECT_EQ(cancel->InfoLabel().frame(), ui::Rect(0, 17.5, 320, 20));
    EXPECT_EQ(cancel->InfoLabel().textAlignment(), ui::TextAlignment::Center);
    camera->setSelected(true, false);
    EXPECT_EQ(camera->InfoLabel().textColor(), ui::Color::whiteColor());
    EXPECT_EQ(camera->backgroundColor(), ui::Color::rgb255(12, 102, 188));
    viewtest::renderToFile(*window, "photo_chooser");
}

TEST_F(DownSheetTest, ShownWithoutAScreenCoversTheWholeWindow) {
    auto screen = ui::ViewController::create<ui::ViewController>();
    window->setRootViewController(screen);
    auto sheet = areaSheet();
    sheet->showInView(nullptr);
    EXPECT_EQ(sheet->superview(), window.get());
    // The last subview is the one drawn on top, so the sheet also lies over the root screen's
    // view.
    EXPECT_EQ(window->subviews().back(), sheet);
    auto inScreen = areaSheet();
    inScreen->showInView(screen.get());
    // Given a screen, the sheet goes into that screen's view and not into the window.
    EXPECT_EQ(inScreen->superview(), screen->view().get());
}

TEST_F(DownSheetTest, PhotoChooserHandsCameraAndAlbumToTheScreenAndCancelToNobody) {
    auto screen = ui::ViewController::create<PhotoScreen>();
    auto sheet = DownSheet::showGetPhotoView(screen);
    ASSERT_EQ(sheet->modelList().size(), 3u);
    clock.advance(DownSheet::kAnimationSeconds);
    // Row 2 is the cancel row: it closes the sheet like the others, but its index is not handed to
    // the screen.
    tapRow(*sheet, 2);
    EXPECT_TRUE(screen->choices.empty());
    clock.advance(DownSheet::kAnimationSeconds);

    sheet = DownSheet::showGetPhotoView(screen);
    clock.advance(DownSheet::kAnimationSeconds);
    tapRow(*sheet, 0);
    EXPECT_EQ(screen->choices, std::vector<long>{0});
    EXPECT_EQ(screen->tag, DownSheet::kPhotoChooserTag);
    clock.advance(DownSheet::kAnimationSeconds);

    // A screen that does not take the choice, and one that has gone, hear nothing.
    auto plain = ui::ViewController::create<ui::ViewController>();
    sheet = DownSheet::showGetPhotoView(plain);
    clock.advance(DownSheet::kAnimationSeconds);
    tapRow(*sheet, 1);
    clock.advance(DownSheet::kAnimationSeconds);
    sheet = DownSheet::showGetPhotoView(screen);
    // The test gives up its own reference while the sheet is up, so the tap on row 1 has to close
    // the sheet without relying on the screen being there.
    screen.reset();
    clock.advance(DownSheet::kAnimationSeconds);
    tapRow(*sheet, 1);
    clock.advance(DownSheet::kAnimationSeconds);
    EXPECT_EQ(sheet->superview(), nullptr);
}

}  // namespace
