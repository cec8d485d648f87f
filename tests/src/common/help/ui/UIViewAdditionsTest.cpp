#include "src/common/help/UIViewAdditions.h"

#include <gtest/gtest.h>

#include "platform/ui/controls/Label.h"
#include "platform/ui/lists/ScrollView.h"

namespace {

using V = UIViewAdditions;

TEST(UIViewAdditions, EdgeSettersMoveTheViewAndKeepItsSize) {
    auto view = ui::View::create(ui::Rect(5, 6, 30, 40));
    V::setRight(*view, 100);
    EXPECT_EQ(view->frame(), ui::Rect(70, 6, 30, 40));
    V::setBottom(*view, 100);
    EXPECT_EQ(view->frame(), ui::Rect(70, 60, 30, 40));
    V::setWidth(*view, 10);
    V::setHeight(*view, 20);
    EXPECT_EQ(view->frame(), ui::Rect(70, 60, 10, 20));
    V::setCenterX(*view, 0);
    EXPECT_EQ(view->frame(), ui::Rect(-5, 60, 10, 20));
    V::plusTop(*view, 5);
    V::plusWidth(*view, 5);
    EXPECT_EQ(view->frame(), ui::Rect(-5, 65, 15, 20));
}

TEST(UIViewAdditions, ScreenPositionsSumTheChainAndTakeOffScrollOffsets) {
    auto root = ui::View::create(ui::Rect(10, 20, 320, 480));
    auto scroll = ui::View::create<ui::ScrollView>(ui::Rect(0, 100, 320, 200));
    scroll->setContentSize({320, 1000});
    auto inner = ui::View::create(ui::Rect(15, 300, 50, 50));
    root->addSubview(scroll);
    scroll->addSubview(inner);
    scroll->setContentOffset({0, 250});
    EXPECT_EQ(V::ttScreenX(*inner), 25);
    EXPECT_EQ(V::ttScreenY(*inner), 420);
    EXPECT_EQ(V::screenViewY(*inner), 170);
    EXPECT_EQ(V::screenFrame(*inner), ui::Rect(25, 170, 50, 50));
}

TEST(UIViewAdditions, ClassMatchIsExact) {
    auto view = ui::View::create();
    view->addSubview(ui::View::create<ui::Label>());
    EXPECT_FALSE(V::containsSubViewOfClassType<ui::View>(*view));
    EXPECT_TRUE(V::containsSubViewOfClassType<ui::Label>(*view));
}

TEST(UIViewAdditions, RemovesAllSubviewsButTheKeptOnes) {
    auto view = ui::View::create();
    auto a = ui::View::create(), b = ui::View::create(), c = ui::View::create();
    view->addSubview(a);
    view->addSubview(b);
    view->addSubview(c);
    V::removeAllSubviewsExceptViews(*view, {a.get(), c.get()});
    EXPECT_TRUE(V::containsSubView(*view, a.get()));
    EXPECT_FALSE(V::containsSubView(*view, b.get()));
    V::removeAllSubviewsExcept(*view, c.get());
    ASSERT_EQ(view->subviews().size(), 1u);
    EXPECT_EQ(view->subviews()[0], c);
}

TEST(UIViewAdditions, OrientationTransforms) {
    EXPECT_TRUE(V::transformForOrientation(1).isIdentity());
    EXPECT_TRUE(V::transformForOrientation(7).isIdentity());
    ui::Point turned = V::transformForOrientation(3).apply({1, 0});
    EXPECT_NEAR(turned.x, 0, 1e-9);
    EXPECT_NEAR(turned.y, 1, 1e-9);
    auto view = ui::View::create();
    view->setTransform(ui::AffineTransform::scale(2, 2));
    EXPECT_EQ(V::resetOrientation(*view), 1);
    EXPECT_TRUE(view->transform().isIdentity());
}

}  // namespace
