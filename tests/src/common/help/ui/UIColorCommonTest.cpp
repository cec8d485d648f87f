/*
 * Pins down how hex colour texts are parsed and which inputs are reported in the log. A text that
 * is not seven characters long, or not a text, yields black plus one log line. A seven-character
 * text is accepted silently even when its pairs hold poor digits. LogLines captures the output
 * around the calls under test.
 */
#include "src/common/help/UIColorCommon.h"

#include <gtest/gtest.h>

#include "tests/src/common/help/ui/LogLines.h"

namespace {

struct HexCase {
    const char* label;
    core::Value text;
    ui::Color expected;
    bool logged;
};

TEST(UIColorCommon, ParsesSevenCharacterTextsAndAnswersBlackOtherwise) {
    const ui::Color black = ui::Color::black();
    // 3b, c9 and 99 in base 16 are 59, 201 and 153. The pair "1g" stops at the g and reads as 1,
    // while "zz" has no leading digit and reads as 0.
    const HexCase cases[] = {
        {"lower case", "#3bc999", ui::Color::rgb255(59, 201, 153), false},
        {"upper case", "#3BC999", ui::Color::rgb255(59, 201, 153), false},
        {"no hash", "3bc999", black, true},
        {"five digits", "#3bc99", black, true},
        {"eight digits", "#ff3bc999", black, true},
        {"null", core::Value(), black, true},
        {"a number", core::Value(3), black, true},
        // A pair reads as its leading hexadecimal digits, without complaint.
        {"no digits in a pair", "#zz0000", black, false},
        {"one leading digit", "#1g0000", ui::Color::rgb255(1, 0, 0), false},
    };
    for (const auto& c : cases) {
        // A new collector for each case keeps the line count from including earlier cases.
        LogLines log;
        ui::Color color = UIColorCommon::colorWithHexString(c.text);
        EXPECT_NEAR(color.r, c.expected.r, 1e-6) << c.label;
        EXPECT_NEAR(color.g, c.expected.g, 1e-6) << c.label;
        EXPECT_NEAR(color.b, c.expected.b, 1e-6) << c.label;
        EXPECT_EQ(color.a, 1) << c.label;
        if (c.logged) {
            ASSERT_EQ(log.lines.size(), 1u) << c.label;
            EXPECT_EQ(log.lines[0], "参数错误:" + c.text.description()) << c.label;
        } else {
            EXPECT_TRUE(log.lines.empty()) << c.label;
        }
    }
}

TEST(UIColorCommon, NullPrintsAsNullInTheLogLine) {
    LogLines log;
    UIColorCommon::colorWithHexString(core::Value());
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0], "参数错误:(null)");
}

TEST(UIColorCommon, AlphaAppliesOnlyToWellFormedTexts) {
    ui::Color half = UIColorCommon::colorWithHexString("#000000", 0.5f);
    EXPECT_EQ(half, ui::Color::rgba(0, 0, 0, 0.5));
    // Created after the well-formed call, so the single line expected below belongs to the
    // five-digit text, which also loses its 0.5 alpha.
    LogLines log;
    EXPECT_EQ(UIColorCommon::colorWithHexString("#00000", 0.5f), ui::Color::black());
    EXPECT_EQ(log.lines.size(), 1u);
}

}  // namespace
