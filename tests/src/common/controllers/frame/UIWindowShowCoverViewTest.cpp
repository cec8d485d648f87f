/*
 * Checks the cover that UIWindowShowCoverView lays over a window: a full-size tagged view that
 * holds a backing view and, above it, the given popup. showViewInWindow adds a cover; a tap beside
 * the popup, the "hideCoverView" notification or a call of touhed takes one away. The tests find
 * covers by their tag in the window's own subview list, whose order also shows which cover is
 * older.
 */
#include "src/common/controllers/UIWindowShowCoverView.h"

#include <gtest/gtest.h>

#include "platform/core/NotificationCenter.h"
#include "platform/ui/controllers/ViewController.h"
#include "tests/src/common/views/ViewTestSupport.h"

namespace {

class CoverTest : public ::testing::Test {
  protected:
    void SetUp() override {
        window = viewtest::keyWindow();
        root = ui::ViewController::create<ui::ViewController>();
        window->setRootViewController(root);
    }
    // The covers on the window, oldest first.
    std::vector<ui::View*> covers() const {
        std::vector<ui::View*> found;
        // Looks at direct children only, so a view with the same tag deeper inside a screen is not
        // counted as a cover.
        for (const auto& sub : window->subviews())
            if (sub->tag() == UIWindowShowCoverView::kCoverTag) found.push_back(sub.get());
        return found;
    }
    ui::ViewPtr popup(ui::Rect frame) {
        auto view = ui::View::create(frame);
        view->setBackgroundColor(ui::Color::whiteColor());
        return view;
    }

    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::ViewController> root;
};

TEST_F(CoverTest, CoversTheWindowWithTheViewOnTopAtItsFrame) {
    const auto dim = ui::Color::rgba(0, 0, 0, 0.4);
    auto view = popup(ui::Rect(20, 100, 280, 200));
    UIWindowShowCoverView::showViewInWindow(*window, view, dim);
    ASSERT_EQ(covers().size(), 1u);
    ui::View* cover = covers()[0];
    EXPECT_EQ(cover->frame(), window->bounds());
    EXPECT_EQ(cover->backgroundColor(), dim);
    EXPECT_EQ(window->subviews().back().get(), cover) << "above the screens";
    ASSERT_EQ(cover->subviews().size(), 2u);
    EXPECT_EQ(cover->subviews()[0]->frame(),
              ui::Rect(0, 0, window->bounds().width(), window->bounds().height()));
    // The popup must be the very object passed in, and last, so that it is drawn over the backing
    // view.
    EXPECT_EQ(cover->subviews()[1], view);
    EXPECT_EQ(view->frame(), ui::Rect(20, 100, 280, 200));
    viewtest::renderToFile(*window, "window_cover");

    // A tap on the view keeps the cover, a tap beside it closes it.
    window->sendTap({160, 200});
    EXPECT_EQ(covers().size(), 1u);
    // The popup spans x 20 to 300 and y 100 to 300, so (160, 200) falls inside it and (160, 500)
    // below it.
    window->sendTap({160, 500});
    EXPECT_TRUE(covers().empty());
}

TEST_F(CoverTest, HideCoverViewRemovesTheCover) {
    UIWindowShowCoverView::showViewInWindow(*window, popup(ui::Rect(20, 100, 280, 200)), ui::Color::clear());
    ASSERT_EQ(covers().size(), 1u);
    core::NotificationCenter::defaultCenter().post("hideCoverView");
    EXPECT_TRUE(covers().empty());
}

TEST_F(CoverTest, EachCloseRemovesTheEarliestCoverStillShown) {
    auto first = popup(ui::Rect(0, 0, 10, 10));
    auto second = popup(ui::Rect(0, 0, 20, 20));
    UIWindowShowCoverView::showViewInWindow(*window, first, ui::Color::clear());
    UIWindowShowCoverView::showViewInWindow(*window, second, ui::Color::clear());
    ASSERT_EQ(covers().size(), 2u);
    UIWindowShowCoverView::touhed(*window);
    ASSERT_EQ(covers().size(), 1u);
    // The popup is the cover's last child, which tells whose cover is left: the second one's, so
    // the first was closed.
    EXPECT_EQ(covers()[0]->subviews().back(), second);
    UIWindowShowCoverView::touhed(*window);
    EXPECT_TRUE(covers().empty());
    UIWindowShowCoverView::touhed(*window);  // nothing left: nothing happens
}

TEST_F(CoverTest, AScreensOwnViewWithTheCoversTagStays) {
    auto tagged = ui::View::create(ui::Rect(0, 0, 10, 10));
    tagged->setTag(UIWindowShowCoverView::kCoverTag);
    // This view sits under the root screen, below the cover. A removal that searched the whole
    // view tree by tag could take it instead of the cover.
    root->view()->addSubview(tagged);
    UIWindowShowCoverView::showViewInWindow(*window, popup(ui::Rect(0, 0, 10, 10)), ui::Color::clear());
    UIWindowShowCoverView::touhed(*window);
    EXPECT_TRUE(covers().empty());
    EXPECT_EQ(tagged->superview(), root->view().get());
}

}  // namespace
