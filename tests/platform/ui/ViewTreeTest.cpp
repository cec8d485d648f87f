/*
 * Checks the view tree on small hand-built trees: hit testing, coordinate conversion, hook order,
 * ownership, subview order, event routing, autoresizing and layout. Subviews are listed back to
 * front, so the last one is asked first in a hit test. Where order matters, a probe subclass
 * writes its hooks to a log shared by the views of a test; where layout matters, it counts passes.
 * Adding views already fires hooks, so tests clear the log between building a tree and the step
 * they examine.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/view/Window.h"
#include "tests/platform/ui/UiPrinters.h"

using namespace ui;

namespace {

// Records the hooks and router events a view sees.
class ProbeView : public View {
  public:
    using View::View;
    // Null turns recording off, for tests that only count layouts. The log belongs to the test and
    // must outlive the probe's last hook.
    std::vector<std::string>* log = nullptr;
    std::string name;
    // When true the event ends at this view; when false it is handed to the base class, which
    // sends it further up.
    bool takeEvents = false;
    int layouts = 0;

    void willMoveToSuperview(View* s) override {
        note(s ? "willMoveToSuperview" : "willMoveToSuperview(null)");
    }
    // The "did" hooks get no argument, so entering and leaving log the same text; only the "will"
    // entries tell them apart.
    void didMoveToSuperview() override { note("didMoveToSuperview"); }
    void willMoveToWindow(Window* w) override { note(w ? "willMoveToWindow" : "willMoveToWindow(null)"); }
    void didMoveToWindow() override { note("didMoveToWindow"); }
    // Counts passes and places nothing, so subviews keep the frames the test gave them.
    void layoutSubviews() override { ++layouts; }
    void routerEvent(const std::string& event, const core::Value& info) override {
        if (takeEvents)
            note("took " + event + " " + info["k"].toString());
        else
            View::routerEvent(event, info);
    }

  private:
    void note(const std::string& what) {
        if (log) log->push_back(name + ":" + what);
    }
};

// The log is attached after construction, so nothing that happens while the view is being created
// is recorded.
std::shared_ptr<ProbeView> probe(Rect frame, std::vector<std::string>* log = nullptr, std::string name = {}) {
    auto v = View::create<ProbeView>(frame);
    v->log = log;
    v->name = std::move(name);
    return v;
}

}  // namespace

TEST(ViewTree, HitTestSkipsHiddenTransparentAndInertViewsAndAsksFrontToBack) {
    auto window = View::create<Window>(Rect(0, 0, 320, 480));
    auto back = View::create<View>(Rect(0, 0, 200, 200));
    auto front = View::create<View>(Rect(50, 50, 100, 100));
    window->addSubview(back);
    window->addSubview(front);
    // Both views contain (60, 60), and the one added later wins. The point (10, 10) lies only in
    // the back view.
    EXPECT_EQ(window->hitTest({60, 60}), front.get());
    EXPECT_EQ(window->hitTest({10, 10}), back.get());

    struct Case {
        const char* what;
        std::function<void()> change;
    };
    std::vector<Case> cases = {
        {"hidden", [&] { front->setHidden(true); }},
        {"alpha below 0.01", [&] { front->setAlpha(0.005); }},
        {"interaction off", [&] { front->setUserInteractionEnabled(false); }},
    };
    for (auto& c : cases) {
        // Undoes the previous case, so that each change alone must make the front view drop out.
        front->setHidden(false);
        front->setAlpha(1);
        front->setUserInteractionEnabled(true);
        c.change();
        EXPECT_EQ(window->hitTest({60, 60}), back.get()) << c.what;
    }
}

TEST(ViewTree, SubviewOutsideItsSuperviewsBoundsIsNotHitEvenWithoutClipping) {
    auto window = View::create<Window>(Rect(0, 0, 320, 480));
    auto parent = View::create<View>(Rect(0, 0, 100, 100));
    auto child = View::create<View>(Rect(80, 80, 100, 100));
    window->addSubview(parent);
    parent->addSubview(child);
    EXPECT_EQ(window->hitTest({90, 90}), child.get());
    // The child spans 80 to 180 and contains this point, but its parent ends at 100. The search
    // does not descend into a parent that misses the point, so the window itself answers.
    EXPECT_EQ(window->hitTest({150, 150}), window.get());
}

TEST(ViewTree, ConversionsFollowBoundsOriginAndTransform) {
    auto window = View::create<Window>(Rect(0, 0, 320, 480));
    auto scroller = View::create<View>(Rect(10, 20, 100, 100));
    scroller->setBounds(Rect(0, 50, 100, 100));  // scrolled down by 50
    auto child = View::create<View>(Rect(0, 60, 20, 20));
    window->addSubview(scroller);
    scroller->addSubview(child);
    // The bounds origin is subtracted and the frame origin added: y is 60 - 50 + 20 = 30, x is 0 -
    // 0 + 10 = 10.
    Point inWindow = child->convertPoint({0, 0}, nullptr);
    EXPECT_DOUBLE_EQ(inWindow.x, 10);
    EXPECT_DOUBLE_EQ(inWindow.y, 30);
    Point back = child->convertPointFrom(inWindow, nullptr);
    EXPECT_NEAR(back.x, 0, 1e-9);
    EXPECT_NEAR(back.y, 0, 1e-9);

    // Scaled by 2 around its centre: the frame doubles and the corners move out.
    auto scaled = View::create<View>(Rect(100, 100, 40, 40));
    window->addSubview(scaled);
    scaled->setTransform(AffineTransform::scale(2, 2));
    // The centre stays at (120, 120) while the size goes from 40 to 80, so the origin moves to 120
    // - 40 = 80.
    EXPECT_EQ(scaled->frame(), Rect(80, 80, 80, 80));
    Point corner = scaled->convertPoint({0, 0}, nullptr);
    EXPECT_DOUBLE_EQ(corner.x, 80);
    EXPECT_DOUBLE_EQ(corner.y, 80);
    // The point lies beyond the unscaled edge at 140 but within the scaled one at 160, so hit
    // testing must take the transform into account.
    EXPECT_EQ(window->hitTest({155, 155}), scaled.get());
}

TEST(ViewTree, HooksComeInThePhonesOrderWhenAViewEntersAndLeavesAWindow) {
    std::vector<std::string> log;
    auto window = View::create<Window>(Rect(0, 0, 320, 480));
    auto parent = probe(Rect(0, 0, 100, 100), &log, "parent");
    auto child = probe(Rect(0, 0, 10, 10), &log, "child");
    parent->addSubview(child);
    log.clear();

    window->addSubview(parent);
    // The whole subtree gets the "will" window hooks before the first "did" hook, parent ahead of
    // child, and the superview hooks enclose them all. The child logs no superview hook because
    // its own superview does not change.
    EXPECT_EQ(log, (std::vector<std::string>{"parent:willMoveToSuperview", "parent:willMoveToWindow",
                                             "child:willMoveToWindow", "parent:didMoveToWindow",
                                             "child:didMoveToWindow", "parent:didMoveToSuperview"}));
    EXPECT_EQ(child->window(), window.get());

    log.clear();
    parent->removeFromSuperview();
    // Leaving keeps the same nesting as entering, with null passed to the "will" hooks.
    EXPECT_EQ(log,
              (std::vector<std::string>{"parent:willMoveToSuperview(null)", "parent:willMoveToWindow(null)",
                                        "child:willMoveToWindow(null)", "parent:didMoveToWindow",
                                        "child:didMoveToWindow", "parent:didMoveToSuperview"}));
    EXPECT_EQ(child->window(), nullptr);
}

TEST(ViewTree, RemovingTheLastReferenceHolderDoesNotDestroyTheViewMidCall) {
    auto window = View::create<Window>(Rect(0, 0, 320, 480));
    std::weak_ptr<View> weak;
    {
        // The local pointer ends with this block, which leaves the window as the view's only
        // owner.
        auto v = View::create<View>(Rect(0, 0, 10, 10));
        weak = v;
        window->addSubview(v);
    }
    ASSERT_FALSE(weak.expired());
    weak.lock()->removeFromSuperview();  // the temporary from lock() is the only owner left
    // The temporary dies at the end of the previous statement, so expiry here shows that the tree
    // kept no stray reference.
    EXPECT_TRUE(weak.expired());
    EXPECT_TRUE(window->subviews().empty());
}

TEST(ViewTree, SubviewOrderOperations) {
    auto root = View::create<View>(Rect(0, 0, 10, 10));
    auto a = View::create<View>(), b = View::create<View>(), c = View::create<View>();
    a->setTag(1);
    b->setTag(2);
    c->setTag(3);
    root->addSubview(a);
    root->addSubview(b);
    // Below means earlier in the list: c goes directly before a, giving 3, 1, 2.
    root->insertSubviewBelow(c, a.get());
    auto tags = [&] {
        std::vector<long> t;
        for (auto& v : root->subviews()) t.push_back(v->tag());
        return t;
    };
    EXPECT_EQ(tags(), (std::vector<long>{3, 1, 2}));
    root->bringSubviewToFront(c.get());
    EXPECT_EQ(tags(), (std::vector<long>{1, 2, 3}));
    root->sendSubviewToBack(b.get());
    EXPECT_EQ(tags(), (std::vector<long>{2, 1, 3}));
    // The view is already a subview, so it is moved and not listed twice.
    root->insertSubviewAbove(a, c.get());
    EXPECT_EQ(tags(), (std::vector<long>{2, 3, 1}));
    root->addSubview(b);  // re-adding moves to the front
    EXPECT_EQ(tags(), (std::vector<long>{3, 1, 2}));
    EXPECT_EQ(root->viewWithTag(2), b.get());
    EXPECT_EQ(root->viewWithTag(9), nullptr);
    // A view cannot become its own ancestor's subview.
    a->addSubview(root);
    EXPECT_EQ(root->superview(), nullptr);
}

TEST(ViewTree, RouterEventsTravelUpToTheFirstViewThatTakesThem) {
    std::vector<std::string> log;
    auto top = probe(Rect(0, 0, 100, 100), &log, "top");
    auto middle = probe(Rect(0, 0, 50, 50), &log, "middle");
    auto leaf = probe(Rect(0, 0, 10, 10), &log, "leaf");
    top->addSubview(middle);
    middle->addSubview(leaf);
    top->takeEvents = true;
    log.clear();
    // The leaf and the middle view pass the event on without logging, so the single entry comes
    // from the top view. No window is needed for the routing.
    leaf->routerEvent("tap", core::Value::dictionary({{"k", "v"}}));
    EXPECT_EQ(log, (std::vector<std::string>{"top:took tap v"}));
    EXPECT_EQ(leaf->nextResponder(), middle.get());
}

struct AutoresizeCase {
    unsigned mask;
    Rect expected;
};

class Autoresizing : public testing::TestWithParam<AutoresizeCase> {};

TEST_P(Autoresizing, ShareTheSizeChangeAmongTheFlexibleParts) {
    // Child at x 20, width 60, right margin 20 in a 100 x 100 parent that grows to 200 x 150.
    auto parent = View::create<View>(Rect(0, 0, 100, 100));
    auto child = View::create<View>(Rect(20, 10, 60, 40));
    child->setAutoresizingMask(GetParam().mask);
    parent->addSubview(child);
    // The child must already be attached, because the resize is what adjusts it. The parent gains
    // 100 in width and 50 in height, and the horizontal and vertical flags divide these
    // separately.
    parent->setFrame(Rect(0, 0, 200, 150));
    EXPECT_EQ(child->frame(), GetParam().expected);
}

// Flexible parts grow in proportion to their old sizes. Two equal side margins of 20 take 50 each,
// so x becomes 70. A top margin of 10 and a height of 40 share +50 as 10 and 40, giving y 20 and
// height 80. With no flag on an axis, origin and size stay put there.
INSTANTIATE_TEST_SUITE_P(
    Masks, Autoresizing,
    testing::Values(AutoresizeCase{AutoresizingNone, Rect(20, 10, 60, 40)},
                    AutoresizeCase{FlexibleWidth, Rect(20, 10, 160, 40)},
                    AutoresizeCase{FlexibleLeftMargin, Rect(120, 10, 60, 40)},
                    AutoresizeCase{FlexibleLeftMargin | FlexibleRightMargin, Rect(70, 10, 60, 40)},
                    // Width 60 and right margin 20 share +100 as 75 and 25.
                    AutoresizeCase{FlexibleWidth | FlexibleRightMargin, Rect(20, 10, 135, 40)},
                    AutoresizeCase{FlexibleTopMargin | FlexibleHeight, Rect(20, 20, 60, 80)},
                    AutoresizeCase{FlexibleTopMargin, Rect(20, 60, 60, 40)}));

TEST(ViewTree, LayoutRunsOnceAfterASizeChangeAndReachesDescendants) {
    auto parent = probe(Rect(0, 0, 100, 100));
    auto child = probe(Rect(0, 0, 10, 10));
    parent->addSubview(child);
    parent->layoutIfNeeded();
    EXPECT_EQ(parent->layouts, 1);
    EXPECT_EQ(child->layouts, 1);
    // Nothing has changed since the last pass, so this call must do no work.
    parent->layoutIfNeeded();
    EXPECT_EQ(parent->layouts, 1);
    child->setFrame(Rect(0, 0, 20, 20));
    child->setFrame(Rect(5, 5, 20, 20));  // a move alone asks for no layout
    // The call on the parent still reaches the child that needs layout, although the parent is not
    // laid out again. Of the two frame changes only the first altered the size, hence one more
    // pass.
    parent->layoutIfNeeded();
    EXPECT_EQ(parent->layouts, 1);
    EXPECT_EQ(child->layouts, 2);
}

TEST(ViewTree, OverlaysStayAboveLaterSubviews) {
    auto window = View::create<Window>(Rect(0, 0, 320, 480));
    auto content = View::create<View>(Rect(0, 0, 320, 480));
    auto alert = View::create<View>(Rect(10, 10, 100, 100));
    auto cover = View::create<View>(Rect(0, 0, 320, 480));
    window->addSubview(content);
    window->addOverlayView(alert);
    // Covers the whole window and is added last, yet it must land below the alert, giving content,
    // cover, alert. Otherwise it would take the tap at (20, 20).
    window->addSubview(cover);
    ASSERT_EQ(window->subviews().size(), 3u);
    EXPECT_EQ(window->subviews().back(), alert);
    EXPECT_EQ(window->hitTest({20, 20}), alert.get());
}
