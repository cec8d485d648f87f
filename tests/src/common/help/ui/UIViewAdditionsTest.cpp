/*
 * Checks the frame setters by arithmetic on one view, then the removal of subviews. The setters
 * run in sequence on the same view, so each expected frame builds on the one before.
 */
#include "src/common/help/UIViewAdditions.h"

#include <gtest/gtest.h>

namespace {

using V = UIViewAdditions;

TEST(UIViewAdditions, EdgeSettersMoveTheViewAndKeepItsSize) {
    auto view = ui::View::create(ui::Rect(5, 6, 30, 40));
    // The right edge goes to 100, so x becomes 100 - 30 = 70.
    V::setRight(*view, 100);
    EXPECT_EQ(view->frame(), ui::Rect(70, 6, 30, 40));
    V::setTop(*view, 60);
    EXPECT_EQ(view->frame(), ui::Rect(70, 60, 30, 40));
    V::setWidth(*view, 10);
    V::setHeight(*view, 20);
    EXPECT_EQ(view->frame(), ui::Rect(70, 60, 10, 20));
    // A centre at 0 with a width of 10 puts x at -5; likewise the height of 20 below puts y at
    // -10.
    V::setCenterX(*view, 0);
    EXPECT_EQ(view->frame(), ui::Rect(-5, 60, 10, 20));
    V::setCenterY(*view, 0);
    EXPECT_EQ(view->frame(), ui::Rect(-5, -10, 10, 20));
}

TEST(UIViewAdditions, RemovesAllSubviews) {
    auto view = ui::View::create();
    auto a = ui::View::create(), b = ui::View::create();
    view->addSubview(a);
    view->addSubview(b);
    V::removeAllSubviews(*view);
    EXPECT_TRUE(view->subviews().empty());
    EXPECT_EQ(a->superview(), nullptr);
    EXPECT_EQ(b->superview(), nullptr);
}

}  // namespace
