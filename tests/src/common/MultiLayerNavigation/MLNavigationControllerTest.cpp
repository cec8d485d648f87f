/*
 * Drives a navigation stack with simulated touches and checks the swipe back: how far the top
 * screen moves, what is shown behind it, and whether the release pops. The fixture builds a
 * window, a red root screen and the stack, and sends each finger event through the window. Screens
 * have one flat colour each, so one pixel of the stored picture names the screen it was taken
 * from. Time is a hand-driven clock: a test reads the state in the middle of a slide simply by not
 * advancing it, and settles it by moving one second on.
 */
#include "src/common/MultiLayerNavigation/MLNavigationController.h"

#include <gtest/gtest.h>

#include <QColor>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/ui/base/Screen.h"
#include "platform/ui/overlays/AlertView.h"
#include "src/common/MultiLayerNavigation/UINavigationControllerAdditions.h"
#include "tests/src/common/views/ViewTestSupport.h"

namespace {

// A screen of one colour, so that a picture tells which screen it shows.
class ColourScreen : public ui::ViewController {
  public:
    // The colour is only stored here and reaches the view in viewDidLoad, so it has no effect on a
    // view that is already loaded. A test that recolours a shown screen sets the view's background
    // itself.
    explicit ColourScreen(QColor colour) : colour_(colour) {}
    std::string className() const override { return "ColourScreen"; }
    void viewDidLoad() override {
        view()->setBackgroundColor(ui::Color::rgb255(colour_.red(), colour_.green(), colour_.blue()));
    }

  private:
    QColor colour_;
};

std::shared_ptr<ColourScreen> screenOf(QColor colour) {
    return ui::ViewController::create<ColourScreen>(colour);
}

// Pixels are compared with these for exact equality, so two screens in one stack need different
// colours for a test to tell them apart. The fixture's root is kRed.
const QColor kRed(220, 30, 30), kGreen(30, 180, 60), kBlue(40, 60, 220), kYellow(240, 200, 20),
    kPurple(140, 40, 160);

class MLNavigationTest : public ::testing::Test {
  protected:
    void SetUp() override { start(ui::Screen::bounds()); }
    void TearDown() override {
        window.reset();
        ui::Screen::setBounds(savedScreen);
    }

    // Starts afresh, also in the middle of a test: loops call it to get a stack with just the root
    // again, and one test passes a wider screen. The old window goes first, and the new bounds are
    // set before the window and the screens are made, so that whatever reads the screen size while
    // being built finds the new one.
    void start(ui::Rect screenBounds) {
        window.reset();
        ui::Screen::setBounds(screenBounds);
        window = viewtest::keyWindow();
        root = screenOf(kRed);
        nav = ui::ViewController::create<MLNavigationController>(root);
        window->setRootViewController(nav);
        settle();
    }
    // One second is well past the slide, which the tests expect to be over after 0.31 seconds, so
    // a pop that waits for the slide has happened when this returns.
    void settle() { clock.advance(1); }
    void push(const ui::ViewControllerPtr& vc) {
        nav->pushViewController(vc, true);
        settle();
    }

    // A finger that goes down at `from`, moves far enough for the pan to begin there (10 points
    // to the right), then by (dx, dy) from that point, and lifts.
    void drag(ui::Point from, double dx, double dy) {
        // The distance counts from where the pan began, not from the touch. With `from` at x 10
        // and dx 51 the pan begins at 20 and the finger lifts at 71, which is a drag of 51 points.
        // The move halfway comes first, so with dy 10 the finger is still 5 points off the line
        // there and reaches the full drift only at the end.
        const ui::Point began{from.x + 10, from.y};
        window->sendTouchBegan(from);
        window->sendTouchMoved(began);
        window->sendTouchMoved({began.x + dx / 2, began.y + dy / 2});
        window->sendTouchMoved({began.x + dx, began.y + dy});
        window->sendTouchEnded({began.x + dx, began.y + dy});
        settle();
    }
    // Leaves the finger down with the pan begun and no distance covered yet. The test has to end
    // or cancel the touch itself.
    void beginDrag(ui::Point from) {
        window->sendTouchBegan(from);
        window->sendTouchMoved({from.x + 10, from.y});
    }

    // The colour in the middle of the picture shown under the top screen.
    QColor pictureColour() const {
        const auto& shot = nav->lastScreenShotView();
        // An invalid QColor equals none of the test colours, so a missing picture fails the
        // comparison instead of crashing on a null image.
        if (!shot || !shot->image()) return {};
        const QImage& pixels = shot->image()->qimage();
        return pixels.pixelColor(pixels.width() / 2, pixels.height() / 2);
    }

    // Members are destroyed in reverse order, so the stack, the root and the window go while the
    // clock is still there. `savedScreen` is read when the fixture is constructed, before SetUp,
    // and therefore holds the true bounds even if a test calls start with others.
    viewtest::ManualClock clock;
    ui::Rect savedScreen = ui::Screen::bounds();
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ColourScreen> root;
    std::shared_ptr<MLNavigationController> nav;
};

TEST_F(MLNavigationTest, StartsDraggableWithAShadowAlongTheLeftEdge) {
    EXPECT_TRUE(nav->canDragBack);
    EXPECT_EQ(nav->screenshotCount(), 0u);
    // The flag makes a missing shadow fail, since the frame check inside the loop would then never
    // run. The expected frame spans x -10 to 0, just outside the view, so the shadow comes into
    // sight when the view slides right.
    bool shadow = false;
    for (const auto& sub : nav->view()->subviews()) {
        auto* image = dynamic_cast<ui::ImageView*>(sub.get());
        if (image && image->image() && image->image()->name() == "leftside_shadow_bg") {
            shadow = true;
            EXPECT_EQ(image->frame(), ui::Rect(-10, 0, 10, nav->view()->bounds().height()));
        }
    }
    EXPECT_TRUE(shadow);
}

// The drag covers 200 points, far more than a pop needs, so it is the lack of a screen below that
// keeps everything still.
TEST_F(MLNavigationTest, ADragOnTheRootScreenDoesNothing) {
    drag({10, 300}, 200, 0);
    EXPECT_EQ(nav->viewControllers().size(), 1u);
    EXPECT_EQ(nav->view()->frame().x(), 0);
    EXPECT_FALSE(nav->isMoving());
    EXPECT_EQ(nav->backgroundView(), nullptr) << "no layer behind the screen is even made";
}

// What the pan asks is a developer's trace: on a user's terminal a drag prints nothing.
TEST_F(MLNavigationTest, ADragTracesTheGestureOnlyWhenTracesAreOn) {
    std::vector<std::string> lines;
    // The sink holds a reference to the local `lines`, so it is replaced before the test can
    // return. That is why the fatal assertion stands after the reset and not before it.
    core::setLogSink([&](const std::string& line) { lines.push_back(line); });
    const bool before = core::tracesEnabled();
    core::setTracesEnabled(false);
    drag({10, 300}, 200, 0);
    // The streamed text is evaluated only when the expectation fails, so front() is not called on
    // an empty list.
    EXPECT_TRUE(lines.empty()) << lines.front();

    core::setTracesEnabled(true);
    drag({10, 300}, 200, 0);
    core::setTracesEnabled(before);
    core::setLogSink({});
    ASSERT_FALSE(lines.empty());
    // rfind with start position 0 can match only at the beginning, so this tests for a prefix.
    EXPECT_EQ(lines.front().rfind("======", 0), 0u) << lines.front();
}

TEST_F(MLNavigationTest, EachPushKeepsAPictureOfTheScreenItCovers) {
    push(screenOf(kGreen));
    ASSERT_EQ(nav->screenshotCount(), 1u);
    auto shot = nav->screenshotOf(root.get());
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->size(), window->bounds().size) << "the whole window";
    EXPECT_EQ(shot->scale(), ui::Screen::scale());
    EXPECT_EQ(shot->qimage().pixelColor(shot->qimage().width() / 2, shot->qimage().height() / 2), kRed);
    nav->popViewController(false);
    EXPECT_EQ(nav->screenshotCount(), 0u);
}

TEST_F(MLNavigationTest, WhileDraggingTheScreenFollowsTheFingerOverADimmedShrunkPicture) {
    push(screenOf(kGreen));
    beginDrag({10, 300});
    ASSERT_TRUE(nav->isMoving());
    ASSERT_NE(nav->backgroundView(), nullptr);
    EXPECT_EQ(nav->backgroundView()->tag(), MLNavigationController::kBackgroundTag);
    EXPECT_FALSE(nav->backgroundView()->isHidden());
    // Behind the stack's view, in the same superview.
    const auto& siblings = window->subviews();
    const auto behind = std::find(siblings.begin(), siblings.end(), nav->backgroundView());
    const auto stackView = std::find(siblings.begin(), siblings.end(), nav->view());
    ASSERT_NE(behind, siblings.end());
    EXPECT_LT(behind, stackView);
    // The window's size (the frame reads the scaled box).
    EXPECT_EQ(nav->lastScreenShotView()->bounds(), window->bounds());
    EXPECT_EQ(nav->lastScreenShotView()->center(),
              ui::Point(window->bounds().midX(), window->bounds().midY()));
    EXPECT_EQ(nav->lastScreenShotView()->image(), nav->screenshotOf(root.get()));
    EXPECT_EQ(pictureColour(), kRed);
    // At rest: 95 %, dimmed by 0.4.
    EXPECT_FLOAT_EQ(float(nav->lastScreenShotView()->transform().a), 0.95f);
    EXPECT_DOUBLE_EQ(nav->blackMask()->alpha(), 0.4);

    // Movement, scale and dimming run together over 320 points. At 160, half the way, the scale is
    // 0.95 + 0.05 / 2 = 0.975 and the mask's alpha is 0.4 / 2 = 0.2.
    window->sendTouchMoved({180, 300});  // 160 points right of where the drag began
    EXPECT_EQ(nav->view()->frame().x(), 160);
    EXPECT_FLOAT_EQ(float(nav->lastScreenShotView()->transform().a), 0.975f);
    EXPECT_FLOAT_EQ(float(nav->lastScreenShotView()->transform().d), 0.975f);
    EXPECT_DOUBLE_EQ(nav->blackMask()->alpha(), 0.2);
    viewtest::renderToFile(*window, "swipe_back_drag");

    // Drifting out of the band leaves the screen where it was; back in the band it follows again.
    window->sendTouchMoved({210, 312});
    EXPECT_EQ(nav->view()->frame().x(), 160);
    window->sendTouchMoved({120, 305});
    EXPECT_EQ(nav->view()->frame().x(), 100);
    // Left of the start it rests at 0.
    window->sendTouchMoved({5, 300});
    EXPECT_EQ(nav->view()->frame().x(), 0);
    window->sendTouchEnded({5, 300});
    settle();
}

struct ReleaseCase {
    const char* name;
    double dx, dy;
    bool pops;
};

// The cases sit on both sides of each limit. A distance of 51 pops and 50 does not, and a drift of
// 9.5 either way is accepted while 10 is not, so both limits themselves belong to the side that
// slides back.
TEST_F(MLNavigationTest, AReleaseMoreThan50PointsRightWithLittleDriftPops) {
    const ReleaseCase cases[] = {
        {"51 right", 51, 0, true},
        {"50 right", 50, 0, false},
        {"200 right, 9.5 down", 200, 9.5, true},
        {"200 right, 9.5 up", 200, -9.5, true},
        {"200 right, 10 down", 200, 10, false},
        {"200 right, 10 up", 200, -10, false},
        {"60 left", -60, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto top = screenOf(kGreen);
        push(top);
        ASSERT_EQ(nav->screenshotCount(), 1u);
        drag({10, 300}, c.dx, c.dy);
        EXPECT_EQ(nav->topViewController() == root.get(), c.pops);
        EXPECT_EQ(nav->screenshotCount(), c.pops ? 0u : 1u)
            << "a pop drops the picture of the screen now on top";
        EXPECT_EQ(nav->view()->frame().x(), 0);
        EXPECT_FALSE(nav->isMoving());
        // Sliding back hides the layer behind; a pop leaves it under the stack's view.
        EXPECT_EQ(nav->backgroundView()->isHidden(), !c.pops);
        // Takes off the screen that stayed, so the next case starts from the root alone and its
        // push again yields exactly one picture.
        if (!c.pops) nav->popViewController(false);
        settle();
    }
}

TEST_F(MLNavigationTest, OnAWideScreenTheScreenStopsAt320BeforeThePop) {
    start(ui::Rect(0, 0, 414, 736));
    push(screenOf(kGreen));
    beginDrag({20, 300});
    // The pan began at x 30, so the finger has gone 380 points, yet the screen stops at 320, where
    // the picture is at full size and no longer dimmed.
    window->sendTouchMoved({410, 300});
    EXPECT_EQ(nav->view()->frame().x(), 320);
    EXPECT_FLOAT_EQ(float(nav->lastScreenShotView()->transform().a), 1.0f);
    EXPECT_DOUBLE_EQ(nav->blackMask()->alpha(), 0.0);
    window->sendTouchEnded({410, 300});
    // The slide's end state is already set; the pop waits for the slide.
    EXPECT_EQ(nav->view()->frame().x(), 320);
    EXPECT_EQ(nav->viewControllers().size(), 2u);
    // Just long enough for the slide to end. The pop then happens and the stack's view is back at
    // 0, now showing the screen below.
    clock.advance(0.31);
    EXPECT_EQ(nav->viewControllers().size(), 1u);
    EXPECT_EQ(nav->view()->frame().x(), 0);
}

TEST_F(MLNavigationTest, ACancelledDragSlidesBackAndHidesTheLayerBehind) {
    push(screenOf(kGreen));
    beginDrag({10, 300});
    // At 180 points a normal release here would pop. The cancel has to win over the distance.
    window->sendTouchMoved({200, 300});
    ASSERT_GT(nav->view()->frame().x(), 0);
    window->sendTouchCancelled();
    settle();
    EXPECT_EQ(nav->view()->frame().x(), 0);
    EXPECT_FALSE(nav->isMoving());
    EXPECT_TRUE(nav->backgroundView()->isHidden());
    EXPECT_EQ(nav->viewControllers().size(), 2u);
}

TEST_F(MLNavigationTest, AFingerDuringTheFinalSlideWaitsForIt) {
    push(screenOf(kGreen));
    push(screenOf(kBlue));
    beginDrag({20, 300});
    window->sendTouchMoved({200, 300});
    window->sendTouchEnded({200, 300});
    // A second drag before the slide has ended pops nothing more.
    drag({20, 300}, 200, 0);
    EXPECT_EQ(nav->viewControllers().size(), 2u);
    EXPECT_EQ(nav->view()->frame().x(), 0);
}

// What the drag shows after the stack changed by other roads than push and pop.
struct StackChange {
    const char* name;
    void (*change)(MLNavigationController& nav, std::vector<ui::ViewControllerPtr>& screens);
    QColor below;
    std::size_t pictures;
};

TEST_F(MLNavigationTest, TheDragAlwaysShowsTheScreenThatIsReallyBelow) {
    const StackChange changes[] = {
        {"pop to the second screen",
         [](MLNavigationController& nav, std::vector<ui::ViewControllerPtr>& s) {
             nav.popToViewController(s[1].get(), false);
         },
         kRed, 1},
        {"pop to the root, then a new push",
         [](MLNavigationController& nav, std::vector<ui::ViewControllerPtr>& s) {
             nav.popToRootViewController(false);
             EXPECT_EQ(nav.screenshotCount(), 0u);
             // The root gets a new colour while it is on top, so a picture kept from the first
             // push would show red. Purple proves that the new push took a new one.
             s[0]->view()->setBackgroundColor(
                 ui::Color::rgb255(kPurple.red(), kPurple.green(), kPurple.blue()));
             nav.pushViewController(screenOf(kYellow), false);
         },
         kPurple, 1},
        {"a screen in the middle removed",
         [](MLNavigationController& nav, std::vector<ui::ViewControllerPtr>& s) {
             UINavigationControllerAdditions::removeViewController(nav, s[2].get());
         },
         kGreen, 2},
        {"the stack replaced, its lower screens kept",
         [](MLNavigationController& nav, std::vector<ui::ViewControllerPtr>& s) {
             nav.setViewControllers({s[0], s[1], screenOf(kPurple)}, false);
         },
         kGreen, 2},
        {"the stack replaced by screens never shown",
         [](MLNavigationController& nav, std::vector<ui::ViewControllerPtr>&) {
             // Neither screen was covered by a push, so no picture is stored, and still the drag
             // must show yellow. The picture has to come from the screen itself at that point.
             nav.setViewControllers({screenOf(kYellow), screenOf(kPurple)}, false);
         },
         kYellow, 0},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.name);
        start(ui::Screen::bounds());
        std::vector<ui::ViewControllerPtr> screens{root, screenOf(kGreen), screenOf(kBlue),
                                                   screenOf(kYellow)};
        for (std::size_t i = 1; i < screens.size(); ++i) push(screens[i]);
        ASSERT_EQ(nav->screenshotCount(), 3u);
        c.change(*nav, screens);
        settle();
        EXPECT_EQ(nav->screenshotCount(), c.pictures);
        beginDrag({10, 300});
        EXPECT_EQ(pictureColour(), c.below);
        // Lifts where the pan began, a distance of 0, so the screen slides back and nothing is
        // popped.
        window->sendTouchEnded({20, 300});
        settle();
    }
}

TEST_F(MLNavigationTest, ThePictureOfAScreenNeverShownStandsBelowTheBar) {
    nav->setViewControllers({screenOf(kYellow), screenOf(kPurple)}, false);
    settle();
    beginDrag({10, 300});
    const QImage& pixels = nav->lastScreenShotView()->image()->qimage();
    const double scale = ui::Screen::scale();
    // The picture is measured in pixels and the layout in points, hence the factor. A height of 80
    // points falls within the screen's own area and 30 within the bar's.
    EXPECT_EQ(pixels.pixelColor(10, int(80 * scale)), kYellow);
    EXPECT_NE(pixels.pixelColor(10, int(30 * scale)), kYellow) << "the bar's place is not the screen's";
    window->sendTouchEnded({20, 300});
    settle();
}

TEST_F(MLNavigationTest, OnlyADragFromTheLeftEdgeSwipesBack) {
    push(screenOf(kGreen));
    // Same length and height as the second drag; only the starting x differs, 60 against 10. The
    // result therefore depends on where the finger goes down.
    drag({60, 300}, 200, 0);
    EXPECT_EQ(nav->viewControllers().size(), 2u) << "a drag in the middle of the screen";
    EXPECT_FALSE(nav->isMoving());
    drag({10, 300}, 200, 0);
    clock.advance(0.31);
    EXPECT_EQ(nav->viewControllers().size(), 1u) << "a drag from the edge";
}

// A screen holding something the parent typed and has not sent.
class DraftScreen : public ColourScreen {
  public:
    DraftScreen() : ColourScreen(kBlue) {}
    bool hasUnsentInput() const override { return true; }
};

TEST_F(MLNavigationTest, ASwipeFromAScreenWithUnsentInputSlidesBackAndAsksFirst) {
    struct Answer {
        const char* name;
        long button;
        std::size_t screensAfter;
    };
    // Button 0 stays and leaves two screens, button 1 leaves and pops to the root. Either way the
    // swipe itself must first end with the screen back at 0 and one alert showing.
    for (const Answer a : {Answer{"取消", 0, 2}, Answer{"离开", 1, 1}}) {
        SCOPED_TRACE(a.name);
        start(ui::Screen::bounds());
        push(ui::ViewController::create<DraftScreen>());
        drag({10, 300}, 200, 0);
        clock.advance(0.31);
        EXPECT_EQ(nav->viewControllers().size(), 2u) << "still there while the parent is asked";
        EXPECT_EQ(nav->view()->frame().x(), 0) << "slid back";
        const auto alerts = ui::AlertView::visibleAlerts();
        ASSERT_EQ(alerts.size(), 1u);
        alerts.front()->pressButton(a.button);
        clock.advance(1);
        EXPECT_EQ(nav->viewControllers().size(), a.screensAfter);
    }
}

}  // namespace
