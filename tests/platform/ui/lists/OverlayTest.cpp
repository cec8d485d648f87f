/*
 * Checks the overlays that lie above other views: the shared progress overlay on the key window,
 * and hints and busy overlays added to a given view. The fixture puts a content view of the
 * window's full size into a key window; the tests then show overlays, move the manual clock and
 * look at superviews, states and hit tests. The progress overlay is one shared object that
 * outlives a test, so teardown has to dismiss it.
 */
#include <gtest/gtest.h>

#include <thread>

#include "platform/core/Strings.h"
#include "platform/ui/overlays/BusyOverlay.h"
#include "platform/ui/overlays/HintOverlay.h"
#include "platform/ui/overlays/ProgressHUD.h"
#include "platform/ui/view/Window.h"
#include "tests/platform/ui/UiPrinters.h"
#include "tests/platform/ui/lists/ListTestSupport.h"
#include "tests/support/EventLoop.h"

using namespace ui;
using liststest::ManualClockTest;

namespace {

class OverlayTest : public ManualClockTest {
  protected:
    std::shared_ptr<Window> window = View::create<Window>(Rect(0, 0, 320, 568));
    std::shared_ptr<View> content = View::create<View>(Rect(0, 0, 320, 568));
    void SetUp() override {
        // The clock turns manual before the window is shown, so nothing the tests schedule later
        // runs on real time.
        ManualClockTest::SetUp();
        window->addSubview(content);
        window->makeKeyAndVisible();
    }
    void TearDown() override {
        // The fade needs the manual clock, so it is played out before the base class restores the
        // real one. The 1000 ms are well beyond the 200 ms the tests allow for a fade, and the
        // next test starts without a leftover overlay.
        ProgressHUD::dismiss();
        advance(1000);
        ManualClockTest::TearDown();
    }
    bool hudInWindow() const { return ProgressHUD::shared()->superview() == window.get(); }
};

}  // namespace

TEST_F(OverlayTest, TheProgressOverlayShowsOnTheKeyWindowAndResultsGoAwayAfterTheirTime) {
    ProgressHUD::showWithStatus("正在加载");
    EXPECT_TRUE(hudInWindow());
    EXPECT_EQ(ProgressHUD::kind(), ProgressHUD::Kind::Busy);
    EXPECT_EQ(ProgressHUD::status(), "正在加载");
    advance(10000);  // busy stays until dismissed
    EXPECT_TRUE(ProgressHUD::isVisible());
    // A view added later still lies below the overlay.
    window->addSubview(View::create<View>(Rect(0, 0, 10, 10)));
    // Subviews are kept from back to front, so the last one lies on top.
    EXPECT_EQ(window->subviews().back().get(), ProgressHUD::shared().get());

    ProgressHUD::dismissWithError("删除失败");
    EXPECT_EQ(ProgressHUD::kind(), ProgressHUD::Kind::Error);
    EXPECT_EQ(ProgressHUD::status(), "删除失败");
    // The error is still up after 1400 ms and gone after 1500. isVisible turns false first; the
    // view itself has left the window at the latest 200 ms later.
    advance(1400);
    EXPECT_TRUE(ProgressHUD::isVisible());
    advance(100);
    EXPECT_FALSE(ProgressHUD::isVisible());
    advance(200);
    EXPECT_FALSE(hudInWindow());

    // A result whose time is taken over by a new busy overlay does not end it.
    ProgressHUD::showSuccessWithStatus("成功", 1.0);
    ProgressHUD::show();
    // This goes well past the 1.0 second of the success message, so a timer left over from it
    // would have fired by now.
    advance(2000);
    EXPECT_EQ(ProgressHUD::kind(), ProgressHUD::Kind::Busy);
    // A show without text also clears the earlier message.
    EXPECT_EQ(ProgressHUD::status(), "");
    ProgressHUD::dismiss();
    advance(200);
    EXPECT_FALSE(hudInWindow());
}

TEST_F(OverlayTest, TheProgressOverlayTakesTouchesWhileBusyAndTakesCallsFromOtherThreads) {
    auto button = View::create<View>(Rect(100, 250, 120, 60));
    content->addSubview(button);
    ProgressHUD::show();
    // The point is the button's centre: 100 + 120 / 2 = 160 and 250 + 60 / 2 = 280. The same point
    // serves the later checks, so only the overlay's state decides who gets the touch.
    View* hit = window->hitTest({160, 280});
    ASSERT_NE(hit, nullptr);
    EXPECT_TRUE(hit->isDescendantOf(ProgressHUD::shared().get())) << "busy: it covers the screen";

    std::thread worker([] { ProgressHUD::showErrorWithStatus("网络错误", 2); });
    // Joining first makes sure the call has returned on the worker, so the Busy state checked next
    // shows that the change waits for the main thread.
    worker.join();
    EXPECT_EQ(ProgressHUD::kind(), ProgressHUD::Kind::Busy);  // not yet: posted to the main thread
    ASSERT_TRUE(testsupport::waitUntil([] { return ProgressHUD::kind() == ProgressHUD::Kind::Error; }));
    EXPECT_EQ(ProgressHUD::status(), "网络错误");
    EXPECT_EQ(window->hitTest({160, 280}), button.get()) << "a text lets touches through";

    ProgressHUD::show();
    ProgressHUD::dismiss();
    // The clock has not moved since dismiss, so the overlay is still at the start of its fade.
    EXPECT_EQ(window->hitTest({160, 280}), button.get()) << "fading out, it no longer stands in the way";

    ProgressHUD::showWithStatus("正在转码", ProgressHUD::Touches::PassThrough);
    EXPECT_EQ(window->hitTest({160, 280}), button.get()) << "asked to let touches through";
    ProgressHUD::dismiss();
}

TEST_F(OverlayTest, AHintWithoutInteractionPassesTouchesAndRemovesItselfAfterItsDelay) {
    auto button = View::create<View>(Rect(100, 400, 120, 60));
    content->addSubview(button);
    auto hint = HintOverlay::showAdded(*window, true);
    hint->setUserInteractionEnabled(false);
    hint->setMode(HintOverlayMode::Text);
    hint->setLabelText("登录成功");
    hint->setMargin(10);
    hint->setYOffset(150);
    hint->setRemoveFromSuperViewOnHide(true);
    hint->hide(true, 2.0);
    // The box gets its place in layout, so layout is forced before its frame is read.
    hint->layoutIfNeeded();
    Rect box = hint->boxFrame();
    // The window's middle is 568 / 2 = 284, and the offset of 150 moves the box's centre down to
    // 434.
    EXPECT_DOUBLE_EQ(box.midY(), 284 + 150);
    EXPECT_DOUBLE_EQ(box.midX(), 160);
    // The point lies inside the button, which spans 400 to 460, and close to the box's centre at
    // 434, so the touch has to pass through the hint.
    EXPECT_EQ(window->hitTest({160, 430}), button.get());
    advance(1900);
    EXPECT_EQ(hint->superview(), window.get());
    // The first 100 ms complete the delay of 2 seconds; the other 300 leave time for the fade,
    // after which the hint takes itself out of the window.
    advance(100 + 300);
    EXPECT_EQ(hint->superview(), nullptr);
}

TEST_F(OverlayTest, ABusyOverlayCoversItsViewUntilDismissedAndTakesItsTouches) {
    auto button = View::create<View>(Rect(100, 250, 120, 60));
    content->addSubview(button);
    auto busy = BusyOverlay::showInView(*content, "请稍候");
    // The overlay is a subview of content, so its frame is in content's coordinates and must equal
    // the bounds, not the frame.
    EXPECT_EQ(busy->frame(), content->bounds());
    EXPECT_EQ(busy->labelText(), "请稍候");
    EXPECT_TRUE(window->hitTest({160, 280})->isDescendantOf(busy.get()));
    // A whole minute passes to show that no time limit ends a busy overlay.
    advance(60000);
    EXPECT_EQ(busy->superview(), content.get());
    busy->dismiss();
    advance(400);
    EXPECT_EQ(busy->superview(), nullptr);
    EXPECT_FALSE(HintOverlay::hideFor(*content, true));  // nothing left to hide
}

TEST_F(OverlayTest, ADelayedHideIsVoidOnceTheOverlayShowsAgain) {
    auto hint = HintOverlay::showAdded(*content, false);
    // With this set, a hide that still ran would also take the hint out of content, so the
    // superview check below would notice it.
    hint->setRemoveFromSuperViewOnHide(true);
    hint->hide(false, 1.0);
    hint->show(false);
    advance(2000);
    EXPECT_TRUE(hint->isShowing());
    EXPECT_EQ(hint->superview(), content.get());
}

// The server's error message of a megabyte without a space shows as a short error in a box
// that fits the window, as do hints with such texts.
TEST_F(OverlayTest, AMegabyteMessageShowsAsAShortErrorInTheWindow) {
    const std::string message(1 << 20, 'A');
    ProgressHUD::showErrorWithStatus(message);
    EXPECT_EQ(ProgressHUD::kind(), ProgressHUD::Kind::Error);
    // The limit counts UTF-16 units of the whole text, so the ellipsis is part of the 120.
    EXPECT_LE(core::utf16Length(ProgressHUD::status()), 120u);
    EXPECT_TRUE(ProgressHUD::status().ends_with("…"));
    window->layoutIfNeeded();
    // These frames are in the overlay's own coordinates; comparing them with the window's bounds
    // relies on the overlay starting at the window's origin.
    for (const auto& box : ProgressHUD::shared()->subviews())
        EXPECT_TRUE(window->bounds().contains(box->frame()));

    auto hint = HintOverlay::showAdded(*content, false);
    hint->setMode(HintOverlayMode::Text);
    hint->setLabelText(message);
    hint->setDetailsLabelText(message);
    hint->layoutIfNeeded();
    EXPECT_LE(core::utf16Length(hint->labelText()), 120u);
    EXPECT_TRUE(content->bounds().contains(hint->boxFrame()));
}
