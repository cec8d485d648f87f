/*
 * Checks a navigation stack through three things a user or a screen would notice: the order of the
 * appearance callbacks, the views and frames on show, and the contents of the bar. Each test
 * starts with the logging screen "A" as root in the key window and an empty log. Screens made on
 * the same log write into one list, so the interleaving of two screens' callbacks can be compared
 * exactly. Animated changes stay half done until finishAnimations() moves the manual clock.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ControllerFixture.h"
#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controllers/NavigationBar.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/controls/Label.h"

namespace testui {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ui::NavigationController;
using ui::ViewController;

class NavigationControllerTest : public ControllerFixture {
  protected:
    void SetUp() override {
        ControllerFixture::SetUp();
        showStack("A");
    }
    // The screens' views that the navigation controller's view holds, bar excluded.
    std::vector<ui::View*> shownViews() const {
        std::vector<ui::View*> out;
        for (auto& v : nav->view()->subviews()) {
            if (v.get() != nav->sharedNavigationBar().get()) out.push_back(v.get());
        }
        return out;
    }
};

TEST_F(NavigationControllerTest, PushAndPopCallTheAppearanceCallbacksInThePhonesOrder) {
    auto b = screen("B", log);
    nav->pushViewController(b, false);
    // The new screen's view loads before the old one is told it will leave. The "will" calls of
    // both screens come before either "did" call, and the leaving screen goes first each time.
    EXPECT_THAT(drain(log),
                ElementsAre("B.load", "A.willDisappear", "B.willAppear", "A.didDisappear", "B.didAppear"));
    EXPECT_EQ(b->navigationController(), nav.get());
    EXPECT_THAT(shownViews(), ElementsAre(b->view().get()));

    EXPECT_EQ(nav->popViewController(false), b);
    EXPECT_THAT(drain(log), ElementsAre("B.willDisappear", "A.willAppear", "B.didDisappear", "A.didAppear"));
    EXPECT_EQ(b->navigationController(), nullptr);
    EXPECT_THAT(shownViews(), ElementsAre(root->view().get()));
    // Popping the last screen is refused and returns null, so the stack is never left empty.
    EXPECT_EQ(nav->popViewController(false), nullptr) << "the root stays";
}

TEST_F(NavigationControllerTest, AnAnimatedPushEndsWhenTheClockPassesTheSlide) {
    auto b = screen("B", log);
    nav->pushViewController(b, true);
    // The clock has not moved yet, so only the calls made at the start of the slide are there; the
    // two "did" calls come when it ends.
    EXPECT_THAT(drain(log), ElementsAre("B.load", "A.willDisappear", "B.willAppear"));
    // 64 is the bar's bottom edge, and 64 + 504 is the window's height of 568.
    EXPECT_EQ(b->view()->frame(), ui::Rect(0, 64, 320, 504)) << "the model is the end state";
    finishAnimations();
    EXPECT_THAT(drain(log), ElementsAre("A.didDisappear", "B.didAppear"));
    EXPECT_THAT(shownViews(), ElementsAre(b->view().get()));
}

TEST_F(NavigationControllerTest, APushDuringASlideFinishesTheFirstOneBeforeStarting) {
    auto b = screen("B", log);
    auto c = screen("C", log);
    nav->pushViewController(b, true);
    nav->pushViewController(c, true);
    // The second push first brings the running slide to its end, so A and B get their "did" calls
    // before C is even loaded. Without that B would be told it disappears before it had appeared.
    EXPECT_THAT(drain(log), ElementsAre("B.load", "A.willDisappear", "B.willAppear", "A.didDisappear",
                                        "B.didAppear", "C.load", "B.willDisappear", "C.willAppear"));
    finishAnimations();
    EXPECT_THAT(drain(log), ElementsAre("B.didDisappear", "C.didAppear"));
    EXPECT_THAT(shownViews(), ElementsAre(c->view().get()));
    EXPECT_EQ(c->view()->frame().x(), 0);
}

TEST_F(NavigationControllerTest, PopToAScreenCallsOnlyTheVisibleOnesAndReturnsThePoppedInOrder) {
    auto b = screen("B", log), c = screen("C", log), d = screen("D", log);
    // Only D, the top one, comes on screen here, and what that logs is dropped by the drain.
    nav->setViewControllers({root, b, c, d});
    drain(log);

    auto popped = nav->popToViewController(b.get(), false);
    EXPECT_THAT(popped, ElementsAre(c, d));
    // B loads only now, as it lay under D and was not shown before. C is passed over and logs
    // nothing, though it is popped as well.
    EXPECT_THAT(drain(log),
                ElementsAre("B.load", "D.willDisappear", "B.willAppear", "D.didDisappear", "B.didAppear"));
    EXPECT_EQ(c->parentViewController(), nullptr);

    EXPECT_THAT(nav->popToRootViewController(false), ElementsAre(b));
    EXPECT_EQ(nav->topViewController(), root.get());
    // C was popped above, so asking for it changes nothing and returns an empty list.
    EXPECT_THAT(nav->popToViewController(c.get(), false), IsEmpty()) << "not in the stack";
}

TEST_F(NavigationControllerTest, AScreenInAStackOrPresentedCannotBePushedAgain) {
    auto b = screen("B", log);
    nav->pushViewController(b, false);
    // A second push of the same screen, then the root, then a screen that is root of another
    // stack. All three are refused, so the count stays at two: A and B.
    nav->pushViewController(b, false);
    nav->pushViewController(root, false);
    auto other = ViewController::create<NavigationController>(screen("X", log));
    nav->pushViewController(other->viewControllers().front(), false);
    EXPECT_EQ(nav->viewControllers().size(), 2u);
}

TEST_F(NavigationControllerTest, TheBarShowsTheTopItemAndADefaultBackButtonThatPops) {
    root->setTitle("班级");
    EXPECT_EQ(nav->navigationBar().titleView()->automationText(), "班级");
    EXPECT_EQ(nav->navigationBar().leftView(), nullptr) << "a root has no back button";

    auto b = screen("B", log);
    b->setTitle("详情");
    nav->pushViewController(b, false);
    ASSERT_NE(nav->navigationBar().leftView(), nullptr);
    // The back button carries the title of the screen below, not of the one on show.
    EXPECT_EQ(nav->navigationBar().leftView()->automationText(), "‹ 班级");
    // Changed after the push, so the bar has to watch the item and not just read it once.
    b->navigationItem().setTitle("新标题");
    EXPECT_EQ(nav->navigationBar().titleView()->automationText(), "新标题") << "the bar follows its item";

    // A title change rebuilds the bar's views: ask for the back button again.
    ui::View* back = nav->navigationBar().leftView();
    ASSERT_NE(back, nullptr);
    tapView(*back);
    finishAnimations();
    EXPECT_EQ(nav->topViewController(), root.get());
}

TEST_F(NavigationControllerTest, ItemsWithCustomViewsReplaceTheBackButtonAndRunTheirActions) {
    auto b = screen("B", log);
    auto custom = ui::View::create<ui::View>(ui::Rect(0, 0, 40, 40));
    b->navigationItem().setLeftBarButtonItem(ui::BarButtonItem::withCustomView(custom));
    int taps = 0;
    b->navigationItem().setRightBarButtonItem(ui::BarButtonItem::withTitle("编辑", [&taps] { ++taps; }));
    nav->pushViewController(b, false);

    EXPECT_EQ(nav->navigationBar().leftView(), custom.get());
    // The bar's 44 points end at 64, so it starts at 20. A view 40 high is centred 2 below that,
    // at 22, and stands 8 in from the left edge.
    EXPECT_EQ(custom->convertRect(custom->bounds(), nullptr), ui::Rect(8, 22, 40, 40))
        << "centred on the 44-pt bar";
    ui::View* right = nav->navigationBar().rightView();
    ASSERT_NE(right, nullptr);
    // The same 8 points of margin on the right: 320 - 8 = 312.
    EXPECT_EQ(right->convertRect(right->bounds(), nullptr).maxX(), 312);
    tapView(*right);
    EXPECT_EQ(taps, 1);
}

// A screen's own title label between a back arrow and a right button, as the app's screens set
// them, on the narrowest phone.
TEST_F(NavigationControllerTest, ALongTitleStepsItsFontDownToTheFloorBeforeItIsCut) {
    // "smaller" says the font must shrink below 21, and "whole" that the text still fits uncut.
    // The three titles grow in length: the first fits as it is, the second fits once shrunk, and
    // the third is cut even at the smallest size.
    const struct {
        const char* title;
        bool smaller, whole;
    } cases[] = {
        {"家长会", false, true},
        {"三年级二班期中家长会", true, true},
        {"三年级二班期中家长会暨课后服务说明", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        auto b = screen("B", log);
        b->navigationItem().setLeftBarButtonItem(
            ui::BarButtonItem::withCustomView(ui::View::create<ui::View>(ui::Rect(0, 0, 40, 40))));
        b->navigationItem().setRightBarButtonItem(
            ui::BarButtonItem::withCustomView(ui::View::create<ui::View>(ui::Rect(0, 0, 50, 44))));
        auto title = ui::View::create<ui::Label>(ui::Rect(0, 0, 100, 44));
        title->setFont(ui::Font::systemFont(21));
        title->setText(c.title);
        b->navigationItem().setTitleView(title);
        nav->pushViewController(b, false);

        const ui::Rect frame = title->convertRect(title->bounds(), nullptr);
        // The arrow takes 8 points of margin and 40 of width, which makes 48. On the right, 320 -
        // 8 - 50 = 262.
        EXPECT_GE(frame.minX(), 48) << "clear of the back arrow";
        EXPECT_LE(frame.maxX(), 262) << "clear of the right button";
        const ui::TextStyle drawn = title->effectiveStyle();
        // Lays the text out again with the style the label really draws in and the width the bar
        // gave it, as the label's own font setting is still 21.
        const ui::TextLayout shown(title->attributedText(), drawn, frame.width());
        EXPECT_EQ(shown.isTruncated(), !c.whole);
        EXPECT_EQ(drawn.font.size < 21, c.smaller);
        EXPECT_GE(drawn.font.size, 14) << "no smaller than the floor";
        if (!c.whole) {
            // A cut title with a font above 14 would mean the shrinking stopped too early.
            EXPECT_EQ(drawn.font.size, 14) << "cut only at the floor";
        }
        // Back to the root, so that each title is tried on a stack of the same depth.
        nav->popViewController(false);
    }
}

// The bar's state belongs to the stack, not to a screen: B, pushed while the bar is hidden, gets
// the full height too. Showing the bar again must resize the view already on screen.
TEST_F(NavigationControllerTest, HidingTheBarGivesTheTopScreenTheWholeHeight) {
    EXPECT_EQ(root->view()->frame(), ui::Rect(0, 64, 320, 504));
    nav->setNavigationBarHidden(true);
    EXPECT_EQ(root->view()->frame(), ui::Rect(0, 0, 320, 568));
    auto b = screen("B", log);
    nav->pushViewController(b, false);
    EXPECT_EQ(b->view()->frame(), ui::Rect(0, 0, 320, 568));
    nav->setNavigationBarHidden(false);
    EXPECT_EQ(b->view()->frame(), ui::Rect(0, 64, 320, 504));
}

// A root that draws its own bar: it hides the stack's as it appears and shows it for what it
// pushes.
class OwnBarController : public ui::ViewController {
  public:
    // Relies on being in a stack: navigationController() is null for a screen that is in none.
    void viewWillAppear(bool) override { navigationController()->setNavigationBarHidden(true); }
    void viewWillDisappear(bool) override { navigationController()->setNavigationBarHidden(false); }
};

TEST_F(NavigationControllerTest, ABarShownOrHiddenAsScreensComeAndGoLeavesTheTopOneItsRoom) {
    auto own = ViewController::create<OwnBarController>();
    nav->pushViewController(own, false);
    EXPECT_EQ(own->view()->frame(), ui::Rect(0, 0, 320, 568));
    // Both ways are needed, since the bar changes inside the appearance callbacks, in the middle
    // of the push or pop. The frame must come out right whether the change is immediate or ends
    // with a slide.
    for (bool animated : {false, true}) {
        auto b = screen("B", log);
        nav->pushViewController(b, animated);
        finishAnimations();
        EXPECT_EQ(b->view()->frame(), ui::Rect(0, 64, 320, 504)) << "below the bar shown for it";
        nav->popViewController(animated);
        finishAnimations();
        EXPECT_EQ(own->view()->frame(), ui::Rect(0, 0, 320, 568)) << "the whole height again";
    }
}

TEST_F(NavigationControllerTest, AStackOffScreenKeepsItsScreensQuiet) {
    // This stack is never given to the window. Its screens must log nothing at all, neither a load
    // nor an appearance, even after the clock has passed the time of a slide.
    auto offscreen = ViewController::create<NavigationController>(screen("R", log));
    offscreen->pushViewController(screen("S", log), true);
    offscreen->popViewController(true);
    finishAnimations();
    EXPECT_THAT(drain(log), IsEmpty());
}

}  // namespace
}  // namespace testui
