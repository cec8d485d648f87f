// The words the window's title takes from the screen in front, as a parent reads them.
#include <gtest/gtest.h>

#include "ControllerFixture.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/controllers/ScreenTitle.h"
#include "platform/ui/controls/Label.h"

namespace testui {
namespace {

class ScreenTitleTest : public ControllerFixture {
  protected:
    static std::shared_ptr<ui::ViewController> titled(const std::string& title) {
        auto screen = ui::ViewController::create<ui::ViewController>();
        screen->setTitle(title);
        return screen;
    }
};

TEST_F(ScreenTitleTest, SpacesSetBetweenChineseCharactersForTheLookAreLeftOut) {
    const struct {
        const char* shown;
        const char* read;
    } cases[] = {
        {"登 录", "登录"},
        {"注  册", "注册"},
        {"三年级二班", "三年级二班"},
        {"Class 3 班级", "Class 3 班级"},
        {"审批 (2)", "审批 (2)"},
    };
    for (const auto& c : cases) {
        window->setRootViewController(ui::ViewController::create<ui::NavigationController>(titled(c.shown)));
        EXPECT_EQ(ui::shownScreenTitle(*window), c.read) << c.shown;
    }
}

TEST_F(ScreenTitleTest, AScreenWithoutABarAndAPresentedOneGiveTheirOwnTitles) {
    auto stack = ui::ViewController::create<ui::NavigationController>(titled("消息"));
    stack->setNavigationBarHidden(true);
    window->setRootViewController(stack);
    EXPECT_EQ(ui::shownScreenTitle(*window), "消息");

    stack->topViewController()->presentViewController(titled("照片"), false);
    finishAnimations();
    EXPECT_EQ(ui::shownScreenTitle(*window), "照片");
}

// A tab's screen that draws its own bar and keeps its title only in its bar label, as the app's
// screens keep theirs: the title is read there, on its own and after a pushed screen is gone.
TEST_F(ScreenTitleTest, AScreenWithItsOwnBarGivesItsTitleLabelsText) {
    auto list = ui::ViewController::create<ui::ViewController>();
    auto label = ui::View::create<ui::Label>(ui::Rect(0, 0, 100, 44));
    label->setText("消息");
    list->navigationItem().setTitleView(label);
    auto stack = ui::ViewController::create<ui::NavigationController>(list);
    stack->setNavigationBarHidden(true);
    window->setRootViewController(stack);
    EXPECT_EQ(ui::shownScreenTitle(*window), "消息");

    stack->setNavigationBarHidden(false);
    stack->pushViewController(titled("张一凡妈妈"), false);
    EXPECT_EQ(ui::shownScreenTitle(*window), "张一凡妈妈");
    stack->popViewController(false);
    stack->setNavigationBarHidden(true);
    EXPECT_EQ(ui::shownScreenTitle(*window), "消息");
}

}  // namespace
}  // namespace testui
