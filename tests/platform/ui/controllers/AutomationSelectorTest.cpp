/*
 * Checks the selectors that automation scripts use to name a view, first as text and then against
 * a window. Parsing turns "kind=value", with an optional "#n", into a kind, a value and a match
 * number, or gives an error text. Finding then walks a real window's views and counts only those a
 * user could see, so hiding one view shifts the numbers of those after it.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/ui/host/AutomationSelector.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/view/Window.h"

namespace testui {
namespace {

using ui::AutomationSelector;

// When ok is false the last three fields are not looked at. Left out, nth is 1, the first match.
struct ParseCase {
    std::string text;
    bool ok;
    AutomationSelector::Kind kind = AutomationSelector::Kind::Text;
    std::string value;
    std::size_t nth = 1;
};

class SelectorParsing : public ::testing::TestWithParam<ParseCase> {};

TEST_P(SelectorParsing, ReadsTheKindTheValueAndTheMatchNumber) {
    const auto& c = GetParam();
    std::string error;
    auto s = AutomationSelector::parse(c.text, &error);
    ASSERT_EQ(s.has_value(), c.ok) << error;
    if (!c.ok) {
        // A refusal has to come with a reason, and there is no selector to look into after it.
        EXPECT_FALSE(error.empty());
        return;
    }
    EXPECT_EQ(s->kind(), c.kind);
    EXPECT_EQ(s->value(), c.value);
    EXPECT_EQ(s->nth(), c.nth);
}

using K = AutomationSelector::Kind;
// "#" splits off a match number only when digits follow, so "发送#2" is the second "发送" while "C#"
// stays whole. Numbers start at 1, which makes "x#0" an error. A tag may be negative, and an id is
// numbers joined by single slashes.
INSTANTIATE_TEST_SUITE_P(
    Cases, SelectorParsing,
    ::testing::Values(
        ParseCase{"text=登 录", true, K::Text, "登 录"}, ParseCase{"text=发送#2", true, K::Text, "发送", 2},
        ParseCase{"text=C#", true, K::Text, "C#"},
        ParseCase{"placeholder=请输入手机号", true, K::Placeholder, "请输入手机号"},
        ParseCase{"image=nav_back", true, K::Image, "nav_back"}, ParseCase{"tag=-547", true, K::Tag, "-547"},
        ParseCase{"class=Button#3", true, K::Class, "Button", 3}, ParseCase{"id=0/2/1", true, K::Id, "0/2/1"},
        ParseCase{"id=0//1", false, K::Text, "", 1}, ParseCase{"id=a", false, K::Text, "", 1},
        ParseCase{"tag=seven", false, K::Text, "", 1}, ParseCase{"text=", false, K::Text, "", 1},
        ParseCase{"text=x#0", false, K::Text, "", 1}, ParseCase{"label=x", false, K::Text, "", 1},
        ParseCase{"", false, K::Text, "", 1}));

class SelectorFinding : public ::testing::Test {
  protected:
    // Three buttons with the same title, 40 high at y 0, 100 and 200, so only the match number
    // tells them apart. They take the ids 0 to 2.
    void SetUp() override {
        window = ui::View::create<ui::Window>(ui::Rect(0, 0, 320, 568));
        for (int i = 0; i < 3; ++i) {
            auto b = ui::View::create<ui::Button>(ui::Rect(0, 100.0 * i, 100, 40));
            b->setTitle("发送");
            window->addSubview(b);
            buttons.push_back(b);
        }
    }
    // Gives null both for text that does not parse and for a selector without a match.
    ui::View* find(const std::string& text) {
        std::string error;
        auto s = AutomationSelector::parse(text, &error);
        if (!s) return nullptr;
        auto t = s->find(*window, &error);
        return t ? t->view : nullptr;
    }
    std::shared_ptr<ui::Window> window;
    std::vector<std::shared_ptr<ui::Button>> buttons;
};

TEST_F(SelectorFinding, OnlyVisibleViewsCountAndTheMatchNumberPicksAmongThem) {
    // With the first button hidden, the second becomes match 1 and the third match 2, so there is
    // no match 3.
    buttons[0]->setHidden(true);
    EXPECT_EQ(find("text=发送"), buttons[1].get());
    EXPECT_EQ(find("text=发送#2"), buttons[2].get());
    EXPECT_EQ(find("text=发送#3"), nullptr);
    buttons[1]->setAlpha(0);
    EXPECT_EQ(find("text=发送"), buttons[2].get());
    // The window is 320 wide, so a button that starts at x 400 lies wholly outside it.
    buttons[2]->setFrame(ui::Rect(400, 0, 100, 40));
    EXPECT_EQ(find("text=发送"), nullptr) << "outside the window";
}

TEST_F(SelectorFinding, AClippingAncestorHidesWhatLiesOutsideIt) {
    auto clip = ui::View::create<ui::View>(ui::Rect(0, 300, 320, 50));
    clip->setClipsToBounds(true);
    auto inside = ui::View::create<ui::Label>(ui::Rect(0, 10, 100, 20));
    inside->setText("可见");
    // At y 80 in a parent that starts at 300, the label lies at 380 in the window. That is still
    // on the screen but below the parent's clipped end at 350.
    auto outside = ui::View::create<ui::Label>(ui::Rect(0, 80, 100, 20));
    outside->setText("看不见");
    clip->addSubview(inside);
    clip->addSubview(outside);
    window->addSubview(clip);
    EXPECT_EQ(find("text=可见"), inside.get());
    EXPECT_EQ(find("text=看不见"), nullptr);
    // The clipping view was added after three buttons, so it is child 3 and its first label is 0
    // under it.
    EXPECT_EQ(find("id=3/0"), inside.get());
    EXPECT_EQ(find("class=Label#2"), nullptr);
}

}  // namespace
}  // namespace testui
