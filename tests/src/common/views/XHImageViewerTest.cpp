/*
 * Drives a full-screen photo viewer that borrows image views from a screen, shows them on pages
 * and gives them back on closing. The fixture supplies a window, a row of thumbnails, a temporary
 * picture library and a manual clock, so an animation moves on only when a test advances it. Tests
 * usually open the viewer, act by touch, by scroll offset or by a direct call, and advance the
 * clock. Many then check where the photos ended up: superview, frame and transform. Expectations
 * placed before an advance look at the state during the animation.
 */
#include "src/common/views/XHImageViewer.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <algorithm>

#include "platform/media/pickers/PhotoLibrary.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/overlays/AlertView.h"
#include "platform/ui/view/Animation.h"
#include "src/common/views/XHViewState.h"
#include "tests/src/common/views/ViewTestSupport.h"
#include "tests/support/EventLoop.h"

namespace {

// Keeps the addresses of the photos named at dismissal, in order, so a test can check both which
// photo was reported and that it was reported once. It does not own them; the fixture's list does.
class Closing : public XHImageViewerDelegate {
  public:
    void willDismissWithSelectedView(XHImageViewer&, ui::ImageView& selected) override {
        told.push_back(&selected);
    }
    std::vector<ui::ImageView*> told;
};

// A screen with a row of three thumbnails, as a detail header shows them.
class ViewerTest : public ::testing::Test {
  protected:
    static constexpr double W = 320, H = 568;

    void SetUp() override {
        ui::Screen::setBounds(ui::Rect(0, 0, W, H));
        window->setRootViewController(root);
        root->view()->addSubview(header);
        const ui::Color colours[] = {ui::Color::rgb255(230, 80, 60), ui::Color::rgb255(60, 160, 90),
                                     ui::Color::rgb255(50, 110, 220)};
        for (int i = 0; i < 3; ++i) {
            auto photo = ui::View::create<ui::ImageView>(ui::Rect(10 + 90 * i, 10, 80, 60));
            photo->setImage(ui::Image::solidColor(colours[i], {400, 300}));
            // Only the first photo takes touches, so a viewer that set them all to the same value
            // on closing would be caught.
            photo->setUserInteractionEnabled(i == 0);
            header->addSubview(photo);
            photos.push_back(photo);
        }
        ASSERT_TRUE(pictures.isValid());
        // The library is shared by the whole process, so saves go to a temporary folder and
        // TearDown resets it.
        media::PhotoLibrary::shared().setPicturesFolder(pictures.path().toStdString());
    }
    void TearDown() override {
        media::PhotoLibrary::shared().reset();
        // Alerts are reached through a static list, so any left by one test could be taken for the
        // next test's own. They are dismissed without animation.
        for (auto& alert : ui::AlertView::visibleAlerts()) alert->dismissWithClickedButtonIndex(0, false);
    }
    // Copies the list as base-class pointers, which the viewer takes; the order of the list
    // becomes the order of the pages.
    std::vector<ui::ViewPtr> lent() const { return {photos.begin(), photos.end()}; }
    // Shows all the photos and runs the opening animation to its end, so callers start from a
    // settled viewer.
    void open(const ui::View* selected) {
        viewer->showWithImageViews(lent(), selected);
        clock.advance(XHImageViewer::kAnimationSeconds);
        window->layoutIfNeeded();
    }
    bool inWindow() const { return viewer->superview() == window.get(); }
    // A finger dragged straight down by dy from the middle of the screen.
    void drag(double dy) {
        window->sendTouchBegan({W / 2, 200});
        // Moves in four equal steps, as a finger would: for a dy of -100 the points are 175, 150,
        // 125 and 100.
        for (int step = 1; step <= 4; ++step) window->sendTouchMoved({W / 2, 200 + dy * step / 4});
        window->sendTouchEnded({W / 2, 200 + dy});
        // Lets either outcome finish, the photo's return or the closing.
        clock.advance(XHImageViewer::kAnimationSeconds);
    }

    // Declared first, so the manual clock is in force before the window and the viewer are made,
    // and is given up only after they are gone.
    viewtest::ManualClock clock;
    std::shared_ptr<ui::Window> window = viewtest::keyWindow();
    std::shared_ptr<ui::ViewController> root = ui::ViewController::create<ui::ViewController>();
    std::shared_ptr<ui::View> header = ui::View::create(ui::Rect(0, 100, W, 80));
    std::vector<std::shared_ptr<ui::ImageView>> photos;
    std::shared_ptr<XHImageViewer> viewer = ui::View::create<XHImageViewer>();
    QTemporaryDir pictures;
};

TEST_F(ViewerTest, OpensOnTheTappedPhotoPagesAndSendsEachBackWhenClosed) {
    auto label = ui::View::create<ui::Label>();
    Closing closing;
    viewer->setDelegate(&closing);
    std::vector<ui::ViewPtr> lentViews = lent();
    lentViews.insert(lentViews.begin(), label);  // not a photo: left out
    viewer->showWithImageViews(lentViews, photos[1].get());
    // Checked before the clock moves: the screen behind takes its shrunken transform as soon as
    // the viewer is shown.
    EXPECT_EQ(root->view()->transform(), ui::AffineTransform::scale(0.95, 0.95));
    clock.advance(XHImageViewer::kAnimationSeconds);
    window->layoutIfNeeded();

    ASSERT_EQ(viewer->imgViews().size(), 3u);
    // The photo stands at index 2 of the list passed in, but the label before it is dropped, so
    // its page is 1.
    EXPECT_EQ(viewer->pageIndex(), 1);
    EXPECT_EQ(viewer->currentView(), photos[1].get());
    auto& pager = *viewer->scrollView();
    EXPECT_EQ(pager.alpha(), 1);
    // Three pages of 320 make 960. The height of 0 leaves nothing to scroll vertically.
    EXPECT_EQ(pager.contentSize(), ui::Size(3 * W, 0));
    ASSERT_NE(viewer->saveButton(), nullptr);
    EXPECT_EQ(viewer->saveButton()->currentTitle(), "保存到相册");
    EXPECT_EQ(viewer->saveButton()->frame(), ui::Rect(W - 120, H - 50, 100, 30));
    // Each photo on its own page, fitted: 400 x 300 into 320 x 568.
    for (int k = 0; k < 3; ++k) {
        // A photo lies three levels below its page, so three steps up lead to it.
        auto* page =
            dynamic_cast<XHZoomingImageView*>(photos[std::size_t(k)]->superview()->superview()->superview());
        ASSERT_NE(page, nullptr) << k;
        EXPECT_EQ(page->frame(), ui::Rect(k * W, 0, W, H));
        // The smaller ratio wins: 320/400 is 0.8 and 568/300 about 1.89, so 400 x 300 becomes 320
        // x 240.
        EXPECT_EQ(photos[std::size_t(k)]->frame().size, ui::Size(320, 240));
        EXPECT_FALSE(photos[std::size_t(k)]->isUserInteractionEnabled());
    }
    viewtest::renderToFile(*window, "viewer");

    // An offset of 640 is page 2. The current view must follow the offset at once, with no finger
    // involved.
    pager.setContentOffset({2 * W, 0});
    EXPECT_EQ(viewer->currentView(), photos[2].get());
    window->sendTap({W / 2, H / 2});
    // The others are back at once; the current one flies home.
    EXPECT_EQ(closing.told, std::vector<ui::ImageView*>{photos[2].get()});
    EXPECT_EQ(photos[0]->superview(), header.get());
    EXPECT_EQ(photos[0]->frame(), ui::Rect(10, 10, 80, 60));
    EXPECT_EQ(photos[2]->superview(), window.get());
    clock.advance(XHImageViewer::kAnimationSeconds);
    // Once the flight is over, all three must have their old parent, frame and touch setting back.
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(photos[std::size_t(k)]->superview(), header.get()) << k;
        EXPECT_EQ(photos[std::size_t(k)]->frame(), ui::Rect(10 + 90 * k, 10, 80, 60)) << k;
        EXPECT_EQ(photos[std::size_t(k)]->isUserInteractionEnabled(), k == 0) << k;
    }
    EXPECT_FALSE(inWindow());
    EXPECT_EQ(root->view()->transform(), ui::AffineTransform());
    EXPECT_EQ(XHViewState::recordCount(), 0u) << "the viewer forgets the photos it showed";
}

// However many photos, the pages are the one shown and its neighbours; paging on makes the new
// ones, and closing sends every photo home, those of pages long gone too.
TEST_F(ViewerTest, ManyPhotosMakeOnlyThePagesNextToTheOneShown) {
    // Adds 57 photos to the three there are. They share frames and images, since this test looks
    // at pages and parents only.
    for (int i = 3; i < 60; ++i) {
        auto photo = ui::View::create<ui::ImageView>(ui::Rect(10, 10, 80, 60));
        photo->setImage(photos[std::size_t(i % 3)]->image());
        header->addSubview(photo);
        photos.push_back(photo);
    }
    // Works out each page's number from its x, so 6400 is page 20. Other subviews are skipped, and
    // the result is sorted because subview order need not be page order.
    auto pages = [&] {
        std::vector<long> shown;
        for (const auto& view : viewer->scrollView()->subviews()) {
            if (auto* page = dynamic_cast<XHZoomingImageView*>(view.get()))
                shown.push_back(long(page->frame().x() / W));
        }
        std::sort(shown.begin(), shown.end());
        return shown;
    };
    open(photos[20].get());
    EXPECT_EQ(pages(), (std::vector<long>{19, 20, 21}));
    EXPECT_EQ(viewer->currentView(), photos[20].get());
    EXPECT_EQ(photos[21]->superview()->superview()->superview()->frame().x(), 21 * W);
    viewer->scrollView()->setContentOffset({40 * W, 0});
    EXPECT_EQ(pages(), (std::vector<long>{39, 40, 41}));
    // A photo whose page is dropped has no parent for now; it does not go home until the viewer
    // closes.
    EXPECT_EQ(photos[20]->superview(), nullptr);
    viewer->scrollView()->setContentOffset({59 * W, 0});
    // The last page has no neighbour on its right, so two pages remain.
    EXPECT_EQ(pages(), (std::vector<long>{58, 59}));
    window->sendTap({W / 2, H / 2});
    clock.advance(XHImageViewer::kAnimationSeconds);
    for (const auto& photo : photos) EXPECT_EQ(photo->superview(), header.get());
    EXPECT_FALSE(inWindow());
}

TEST_F(ViewerTest, APhotoNotAmongThemOpensTheFirstAndNoPhotosShowNothing) {
    // With no image view in the list there is nothing to show, and the viewer stays out of the
    // window. The same viewer must still open normally afterwards.
    viewer->showWithImageViews({ui::View::create<ui::Label>()}, nullptr);
    EXPECT_FALSE(inWindow());
    auto stranger = ui::View::create<ui::ImageView>();
    open(stranger.get());
    EXPECT_EQ(viewer->pageIndex(), 0);
    EXPECT_EQ(viewer->currentView(), photos[0].get());
}

TEST_F(ViewerTest, PhotosFromNowhereFlyFromTheCornerAndShrinkIntoTheMiddle) {
    auto loose = ui::View::create<ui::ImageView>();
    loose->setImage(ui::Image::solidColor(ui::Color::blue(), {200, 200}));
    viewer->showWithImageViews({loose}, loose.get());
    // The presentation is what is on screen at this moment. A photo without a parent has no place
    // to fly from, so it starts at the corner.
    EXPECT_EQ(ui::Animator::presentation(*loose).center, ui::Point(0, 0));
    clock.advance(XHImageViewer::kAnimationSeconds);
    // The square grows to the full width, 320, which leaves (568 - 320) / 2 = 124 above it. A null
    // target converts to window coordinates.
    EXPECT_EQ(loose->convertRect(loose->bounds(), nullptr), ui::Rect(0, (H - W) / 2, W, W));
    viewer->tappedScrollView();
    // The frame already holds the end of the animation, a point at (160, 284), though the clock
    // has not moved.
    EXPECT_EQ(loose->frame(), ui::Rect(W / 2, H / 2, 0, 0));
    clock.advance(XHImageViewer::kAnimationSeconds);
    // It had no parent to return to, so it ends with none.
    EXPECT_EQ(loose->superview(), nullptr);
    EXPECT_FALSE(inWindow());
}

TEST_F(ViewerTest, DragOfNinetyNinePointsBringsThePhotoBackAndOfAHundredCloses) {
    open(photos[1].get());
    window->sendTouchBegan({W / 2, 200});
    // Ends one point short of the closing distance, and the finger stays down so that the state in
    // mid-drag can be read.
    for (int step = 1; step <= 4; ++step) window->sendTouchMoved({W / 2, 200 + 99.0 * step / 4});
    // The photo follows the finger and shrinks a little; the pager fades.
    EXPECT_EQ(photos[1]->superview(), window.get());
    EXPECT_NEAR(photos[1]->transform().ty, 99, 1e-9);
    // The shrinking is a thousandth per point, so 99 points give a scale of 0.901. The pager fades
    // faster, to 0.505.
    EXPECT_NEAR(photos[1]->transform().a, 1 - 0.099, 1e-9);
    EXPECT_NEAR(viewer->scrollView()->alpha(), 1 - 99 / 200.0, 1e-9);
    window->sendTouchEnded({W / 2, 299});
    clock.advance(XHImageViewer::kAnimationSeconds);
    EXPECT_TRUE(inWindow());
    EXPECT_EQ(viewer->pageIndex(), 1);
    EXPECT_EQ(viewer->scrollView()->alpha(), 1);
    EXPECT_EQ(photos[1]->transform(), ui::AffineTransform());
    // An upward drag of exactly 100 closes too: the limit is inclusive and the direction does not
    // matter.
    drag(-100);
    EXPECT_FALSE(inWindow());
    EXPECT_EQ(photos[1]->superview(), header.get());
}

TEST_F(ViewerTest, SidewaysDragsTurnThePages) {
    open(photos[0].get());
    window->sendTouchBegan({250, 300});
    // Goes 200 points left and only 2 down, so the drag must go to the pager and not pull the
    // photo. That is more than half of a 320-point page.
    for (int step = 1; step <= 4; ++step) window->sendTouchMoved({250 - 50.0 * step, 302});
    window->sendTouchEnded({50, 302});
    clock.advance(1);
    EXPECT_EQ(viewer->pageIndex(), 1);
    EXPECT_TRUE(inWindow());
    EXPECT_EQ(viewer->scrollView()->alpha(), 1);
}

TEST_F(ViewerTest, DragOnAZoomedPageDoesNotMoveThePhoto) {
    open(photos[0].get());
    auto* page = dynamic_cast<XHZoomingImageView*>(photos[0]->superview()->superview()->superview());
    ASSERT_NE(page, nullptr);
    // Zoomed by a direct call instead of a pinch. The drag of 150 that follows would be long
    // enough to close the viewer on an unzoomed page.
    page->scrollView().setZoomScale(page->scrollView().maximumZoomScale());
    ASSERT_TRUE(page->isViewing());
    drag(150);
    EXPECT_TRUE(inWindow());
    EXPECT_EQ(photos[0]->transform(), ui::AffineTransform());
}

TEST_F(ViewerTest, APictureReplacedWhileShownIsFittedAgain) {
    open(photos[0].get());
    EXPECT_EQ(photos[0]->frame().size, ui::Size(320, 240));
    photos[0]->setImage(ui::Image::solidColor(ui::Color::gray(), {300, 600}));
    // The height limits this one: 568/600 is less than 320/300, so the width is 300 x 568/600 =
    // 284. Half of the 36 points left over gives the margin of 18. No layout or clock step comes
    // between, so setting the image must itself refit it.
    EXPECT_EQ(photos[0]->frame().size, ui::Size(284, 568));
    auto* page = dynamic_cast<XHZoomingImageView*>(photos[0]->superview()->superview()->superview());
    EXPECT_EQ(page->containerView().frame(), ui::Rect(18, 0, 284, 568)) << "centred";
}

TEST_F(ViewerTest, PagerColourIsOpaque) {
    open(photos[0].get());
    EXPECT_EQ(viewer->scrollView()->backgroundColor(), ui::Color::white(0.1));
    auto black = ui::View::create<XHImageViewer>();
    // A clear colour has alpha 0. The pager must take its black at full alpha, while the viewer's
    // own background stays clear.
    black->setBackgroundColor(ui::Color::clear());
    black->showWithImageViews({photos[1]}, photos[1].get());
    EXPECT_EQ(black->scrollView()->backgroundColor(), ui::Color::rgba(0, 0, 0, 1));
    EXPECT_EQ(black->backgroundColor()->a, 0);
}

TEST_F(ViewerTest, SavingTheCurrentPhotoAddsItToTheLibraryAndSaysSo) {
    open(photos[2].get());
    // The centre of the 100 x 30 button, converted to window coordinates because the tap is sent
    // to the window.
    window->sendTap(viewer->saveButton()->convertPoint({50, 15}, nullptr));
    // The alert need not be there when the tap returns, so the test waits for it instead of
    // advancing the manual clock.
    ASSERT_TRUE(testsupport::waitUntil([] { return !ui::AlertView::visibleAlerts().empty(); }));
    EXPECT_EQ(ui::AlertView::visibleAlerts()[0]->message(), "保存图片成功");
    const auto saved = media::PhotoLibrary::shared().assets();
    ASSERT_EQ(saved.size(), 1u);
    // The file holds the whole 400 x 300 picture, not the 320 x 240 at which it is shown.
    EXPECT_EQ(ui::Image::fromFile(saved[0].path)->pixelSize(), ui::Size(400, 300));
    // Must go before the second save, or the next wait would end at once on this old alert.
    ui::AlertView::visibleAlerts()[0]->dismissWithClickedButtonIndex(0, false);

    // Ordinary folders cannot be made under /proc, so this save has to fail.
    media::PhotoLibrary::shared().setPicturesFolder("/proc/no-pictures-here");
    viewer->save();
    ASSERT_TRUE(testsupport::waitUntil([] { return !ui::AlertView::visibleAlerts().empty(); }));
    EXPECT_EQ(ui::AlertView::visibleAlerts()[0]->message(), "保存图片失败");
}

}  // namespace
