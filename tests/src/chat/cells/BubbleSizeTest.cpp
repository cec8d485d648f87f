// Bubble sizes and row heights from the message layout, at the narrowest and widest screens.
#include <gtest/gtest.h>

#include "src/chat/cells/EMChatViewCell.h"
#include "src/chat/cells/MessageLayout.h"
#include "tests/src/chat/cells/ChatRowSamples.h"

namespace {

using namespace chatrows;

// The expected bubble and row height for one message; neither depends on the screen width.
struct SizeCase {
    const char* name;
    MessageModelPtr model;
    ui::Size bubble;
    double row;
};

class BubbleSizeTest : public testing::TestWithParam<double> {};

TEST_P(BubbleSizeTest, EachKindHasItsSizeAndRowAtThisWidth) {
    const double width = GetParam();
    // Rows follow floor(8 + bubble height + 9.5), but not below 58, or 78 for someone else's
    // message in a group. A bubble of 106 gives 123.5 and so 123, one of 40 gives 57.5 and is
    // raised to 58, and the group file's 66 gives 83, already above 78.
    const SizeCase cases[] = {
        {"landscape picture", picture(640, 480, false), {141, 106}, 123},
        {"portrait picture", picture(480, 640, true), {111, 136}, 153},
        {"square picture", picture(300, 300, false), {141, 136}, 153},
        {"picture of unknown size", picture(0, 0, false, false), {141, 136}, 153},
        {"video", video(true), {141, 106}, 123},
        {"voice, own", voice(3, true), {81, 41}, 58},
        {"voice, others' in a group", voice(3, false, true), {81, 41}, 78},
        {"voice, own in a group", voice(60, true, true), {81, 41}, 58},
        {"empty text", text("", true), {24, 40}, 58},
        {"file", file("notice.pdf", 123064, false), {221, 66}, 83},
        {"file, others' in a group", file("notice.pdf", 0, false, true), {221, 66}, 83},
        {"command in a group", other(7, false, true), {0, 0}, 78},
        {"no body", other(0, true), {0, 0}, 58},
    };
    // Tall bubbles end the name's reach (9.5 points of a 15-point line) above the row's end.
    ASSERT_EQ(MessageLayout::nameReach(), 9.5);
    for (const auto& c : cases) {
        const auto layout = MessageLayout::compute(*c.model, width);
        EXPECT_EQ(layout.bubbleSize, c.bubble) << c.name;
        EXPECT_EQ(layout.rowHeight, c.row) << c.name;
        EXPECT_EQ(EMChatViewCell::heightForRow(*c.model, width), c.row) << c.name;
        // Own messages are placed from the right edge and others' from the left. At width 320 an
        // own avatar starts at 275, and an own bubble 111 wide starts at 320 - 50 - 111 = 159.
        EXPECT_EQ(layout.avatarFrame.x(), c.model->isSender ? width - 45 : 5) << c.name;
        EXPECT_EQ(layout.bubbleFrame.x(), c.model->isSender ? width - 50 - c.bubble.width : 50) << c.name;
    }
}

TEST_P(BubbleSizeTest, TextBubbleGrowsToTwoHundredPointsThenWraps) {
    const double width = GetParam();
    const auto oneLine = text("明天见", false);
    const ui::Size measured = MessageLayout::measureText(oneLine->content);
    EXPECT_GT(measured.width, 0);
    EXPECT_LT(measured.height, 24);
    // The width is the text plus 24. A line lower than 24 points gets the least height of 40.
    EXPECT_EQ(MessageLayout::compute(*oneLine, width).bubbleSize, (ui::Size{measured.width + 24, 40}));

    const auto longText =
        text(std::string(60, 'x') + " 明天上午九点在学校门口集合，请各位家长准时送孩子到校。", true);
    const auto layout = MessageLayout::compute(*longText, width);
    // Text wraps within 200 points, so with the 24 around it the bubble can reach 224.
    EXPECT_LE(layout.bubbleSize.width, 224);
    EXPECT_GT(layout.bubbleSize.width, 200);
    EXPECT_GT(layout.bubbleSize.height, 60) << "several lines";
    EXPECT_EQ(layout.rowHeight, std::floor(8 + layout.bubbleSize.height + MessageLayout::nameReach()))
        << "the name of the row under it stays clear";
}

TEST_P(BubbleSizeTest, LocationWidensWithItsAddressUpTo151) {
    const double width = GetParam();
    // The least width, 95 for the address plus 21 around it.
    EXPECT_EQ(MessageLayout::compute(*location("学校", false), width).bubbleSize, (ui::Size{116, 111}));
    const auto longer = location("北京市海淀区中关村大街", true);
    const double measured = MessageLayout::measureAddress(longer->address).width;
    // Below 95 the least width would apply, and the sum checked next would not hold.
    ASSERT_GE(measured, 95);
    EXPECT_EQ(MessageLayout::compute(*longer, width).bubbleSize, (ui::Size{measured + 21, 111}));
    const auto longest = location(std::string(40, 'W') + "北京市海淀区中关村大街二十七号院", true);
    const double widest = MessageLayout::compute(*longest, width).bubbleSize.width;
    EXPECT_GT(widest, 116);
    // 130 + 21 = 151.
    EXPECT_LE(widest, 151) << "measured within 130 points";
    EXPECT_EQ(MessageLayout::compute(*longest, width).rowHeight, 128);
}

// Running at two widths shows that bubbles keep their size and just their positions move.
INSTANTIATE_TEST_SUITE_P(Widths, BubbleSizeTest, testing::Values(320.0, 414.0));

// Unlike compute, of() keeps its result for the message and hands the same object back for the
// same width.
TEST(MessageLayoutCache, LaysOutOncePerWidth) {
    const auto model = text("缓存", true);
    const auto first = MessageLayout::of(*model, 375);
    EXPECT_EQ(MessageLayout::of(*model, 375), first) << "the same layout object";
    const auto wider = MessageLayout::of(*model, 414);
    EXPECT_NE(wider, first);
    EXPECT_EQ(wider->bubbleSize, first->bubbleSize);
    // An own avatar sits 45 points from the right edge: 414 - 45 = 369.
    EXPECT_EQ(wider->avatarFrame.x(), 369);
}

}  // namespace
