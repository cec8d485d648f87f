// The face panel: its keys where a finger finds them, and what each tells the input bar.
#include <gtest/gtest.h>

#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Label.h"
#include "src/chat/faces/DXFaceView.h"
#include "tests/src/common/views/ViewTestSupport.h"

namespace {

// Keeps the picks in the order they came, with the delete flag beside the face, and counts sends
// apart, so a tap that reaches the wrong callback shows up.
struct InputBar : DXFaceDelegate {
    std::vector<std::pair<std::string, bool>> picked;
    int sends = 0;
    void selectedFacialView(const std::string& face, bool isDelete) override {
        picked.emplace_back(face, isDelete);
    }
    void sendFace() override { ++sends; }
};

// The point is in the page's coordinates. Null means either that no subview covers it or that the
// first one found is not a button.
ui::Button* keyAt(FacialView& page, ui::Point p) {
    for (const auto& v : page.subviews())
        if (v->frame().contains(p)) return dynamic_cast<ui::Button*>(v.get());
    return nullptr;
}

TEST(FacePanel, KeysOnA320PointBar) {
    auto panel = ui::View::create<DXFaceView>(ui::Rect(0, 0, 320, 200));
    FacialView& page = *panel->facialView();
    EXPECT_EQ(page.frame(), ui::Rect(5, 5, 310, 190));
    // The page is 310 by 190, so eight columns are 38.75 wide and five rows are 38 high.
    const double a = 310.0 / 8, b = 38;
    struct Key {
        int row, column;
        const char* face;
    };
    // A face's place in the list is row * 8 + column: row 3, column 5 is 29, and row 4, column 2
    // is 34, the last of the 35.
    for (const Key& k :
         {Key{0, 0, "😊"}, Key{3, 5, "😍"}, Key{3, 6, "😚"}, Key{4, 0, "🌹"}, Key{4, 1, "🍂"}, Key{4, 2, "👍"}}) {
        auto* key = keyAt(page, {k.column * a + a / 2, k.row * b + b / 2});
        ASSERT_TRUE(key) << k.face;
        EXPECT_EQ(key->titleLabel().text(), k.face);
        EXPECT_EQ(key->frame(), ui::Rect(k.column * a, k.row * b, a, b));
    }
    EXPECT_FALSE(keyAt(page, {3 * a + a / 2, 4 * b + b / 2})) << "columns 3 and 4 of the last row stay empty";
    auto* remove = keyAt(page, {7 * a + a / 2, 4 * b + b / 2});
    ASSERT_TRUE(remove);
    EXPECT_EQ(remove->tag(), FacialView::kDeleteTag);
    auto* send = keyAt(page, {6 * a + a / 2, 4 * b + b / 2});
    ASSERT_TRUE(send);
    // The send key starts 10 points inside column 5 but still ends where column 6 does: 6a - 10 +
    // a + 10 = 7a. Five points off the top and bottom leave it 28 high.
    EXPECT_EQ(send->frame(), ui::Rect(6 * a - 10, 4 * b + 5, a + 10, b - 10));
    EXPECT_EQ(send->titleLabel().text(), "发送");
}

TEST(FacePanel, TapsReachTheInputBar) {
    auto window = viewtest::keyWindow();
    auto panel = ui::View::create<DXFaceView>(ui::Rect(0, 300, 320, 200));
    window->addSubview(panel);
    InputBar bar;
    FacialView& page = *panel->facialView();
    // Taps go in by window coordinates. With the panel at y 300 and the page 5 points inside it,
    // (10, 10) becomes (15, 315).
    auto tapKey = [&](ui::Point inPage) { window->sendTap(page.convertPoint(inPage, nullptr)); };
    tapKey({10, 10});  // no delegate yet: nothing happens
    panel->setDelegate(&bar);
    tapKey({10, 10});
    // (300, 180) is past 7 * 38.75 = 271.25 and 4 * 38 = 152, so it hits the delete key, which
    // reports an empty face and true.
    tapKey({310 - 10, 190 - 10});
    tapKey({6 * 38.75 + 19, 4 * 38 + 19});
    ASSERT_EQ(bar.picked.size(), 2u);
    EXPECT_EQ(bar.picked[0], std::make_pair(std::string("😊"), false));
    EXPECT_EQ(bar.picked[1], std::make_pair(std::string(), true));
    EXPECT_EQ(bar.sends, 1);
}

TEST(FacePanel, StringIsFaceOnlyForThePanelsFaces) {
    auto panel = ui::View::create<DXFaceView>(ui::Rect(0, 0, 320, 200));
    EXPECT_TRUE(panel->stringIsFace("😊"));
    EXPECT_FALSE(panel->stringIsFace("😀"));
    EXPECT_FALSE(panel->stringIsFace("[):]"));
}

}  // namespace
