/*
 * Checks a strip of titles with a bar that slides under the chosen one. setData rebuilds the strip
 * and selects the first title by itself, and the delegate hears of a choice only when the slide
 * has ended. The tests move a manual clock to reach that moment, so they can also look at the
 * strip, rebuild it or free it while a report is still pending.
 */
#include "src/common/views/segmentView.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/ui/controls/Label.h"
#include "tests/src/common/views/ViewTestSupport.h"

namespace {

class IndexRecorder : public PRO_segmentViewDelegate {
  public:
    void touchedIndex(long index) override { indexes.push_back(index); }
    std::vector<long> indexes;
};

class segmentViewTest : public ::testing::Test {
  protected:
    viewtest::ManualClock clock;
    IndexRecorder delegate;
    std::shared_ptr<segmentView> strip = ui::View::create<segmentView>(ui::Rect(0, 0, 320, 44));

    void SetUp() override { strip->setDelegate(&delegate); }
    // Picks the titles out of the subviews in their order and skips the bar. The pointers are
    // borrowed from the strip, so fetch them again after each setData.
    std::vector<ui::Label*> labels() const {
        std::vector<ui::Label*> found;
        for (const auto& v : strip->subviews())
            if (auto* l = dynamic_cast<ui::Label*>(v.get())) found.push_back(l);
        return found;
    }
};

TEST_F(segmentViewTest, FirstTitleIsReportedOnceAfterTheSlide) {
    strip->setData(core::Value::array({"公告", "社区"}));
    EXPECT_TRUE(delegate.indexes.empty());
    clock.advance(segmentView::kSlideSeconds);
    EXPECT_EQ(delegate.indexes, std::vector<long>{0});
    // More time brings no second report: the first choice is sent once.
    clock.advance(5);
    EXPECT_EQ(delegate.indexes, std::vector<long>{0});
}

TEST_F(segmentViewTest, TwoTitlesOnA320PointStrip) {
    auto window = viewtest::keyWindow();
    window->addSubview(strip);
    strip->setData(core::Value::array({"公告", "社区"}));
    clock.advance(segmentView::kSlideSeconds);
    auto found = labels();
    ASSERT_EQ(found.size(), 2u);
    // Each title gets 320 / 2 = 160 points, less 18 on both sides, which leaves 124. The second
    // starts at 160 + 18 = 178.
    EXPECT_EQ(found[0]->frame(), ui::Rect(18, 0, 124, 41));
    EXPECT_EQ(found[1]->frame(), ui::Rect(178, 0, 124, 41));
    EXPECT_EQ(found[0]->font(), ui::Font::systemFont(19));
    EXPECT_EQ(strip->slide()->frame(), ui::Rect(18, 41, 124, 2));

    // x = 240 is the middle of the second title, which spans 178 to 302.
    window->sendTap({240, 20});
    clock.advance(segmentView::kSlideSeconds);
    EXPECT_EQ(strip->slide()->frame(), ui::Rect(178, 41, 124, 2));
    EXPECT_EQ(strip->slide()->backgroundColor(), ui::Color::red());
    window->sendTap({240, 20});  // the same title again reports again
    clock.advance(segmentView::kSlideSeconds);
    // The 0 comes from setData and each 1 from a tap.
    EXPECT_EQ(delegate.indexes, (std::vector<long>{0, 1, 1}));
    viewtest::renderToFile(*strip, "segment_strip");
}

TEST_F(segmentViewTest, EmptyListLeavesAnEmptyStrip) {
    strip->setData(core::Value::array({"a", "b"}));
    // The clock has not moved since the first build, so its report is still pending when the empty
    // list replaces it.
    strip->setData(core::Value::array());
    clock.advance(1);
    EXPECT_TRUE(strip->subviews().empty());
    EXPECT_EQ(strip->slide(), nullptr);
    EXPECT_EQ(delegate.indexes, std::vector<long>{});  // the first build's report went with it
}

TEST_F(segmentViewTest, FontSizeTakesEffectAtTheNextBuild) {
    strip->setData(core::Value::array({"全部", "文档", "图片", "视频", "声音"}));
    // Labels already on the strip keep size 19, and only the next setData uses 15.
    strip->setFontSize(15);
    EXPECT_EQ(labels()[0]->font(), ui::Font::systemFont(19));
    strip->setData(core::Value::array({"全部", "文档", "图片", "视频", "声音"}));
    ASSERT_EQ(labels().size(), 5u);
    EXPECT_EQ(labels()[0]->font(), ui::Font::systemFont(15));
    // 18 points each side of a title, less on a narrow screen where the title would be cut.
    const ui::Rect last = strip->viewWithTag(5)->frame();
    // Five titles get 64 points each, so the fifth starts at 256. Full margins would leave 64 - 36
    // = 28 points for its text, so the margin may shrink anywhere from 18 down to 0 as long as the
    // text fits.
    EXPECT_GE(last.x(), 64 * 4);
    EXPECT_LE(last.x(), 64 * 4 + 18);
    EXPECT_GE(last.width(), std::ceil(labels()[4]->sizeThatFits({320, 44}).width));
    EXPECT_EQ(labels()[4]->frame(), last);
    strip->setData(core::Value::array({"消息", "联系人"}));
    EXPECT_EQ(strip->viewWithTag(2)->frame().x(), 160 + 18) << "room enough: 18 points";
}

TEST_F(segmentViewTest, AStripFreedBeforeTheSlideEndsReportsNothing) {
    strip->setData(core::Value::array({"消息列表", "联系人"}));
    // The strip was never added to a window, so this test holds it alone. The weak pointer shows
    // that the pending slide does not keep it alive.
    std::weak_ptr<segmentView> weak = strip;
    strip.reset();
    clock.advance(segmentView::kSlideSeconds);
    EXPECT_TRUE(weak.expired());
    EXPECT_TRUE(delegate.indexes.empty());
}

}  // namespace
