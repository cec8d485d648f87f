// Texts of any length from outside (server messages, user records, chat) cost what a screenful
// costs: a layout takes only what can show in its lines and height, cut with "…", and a word
// longer than a line breaks.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/Strings.h"
#include "platform/ui/base/Font.h"
#include "platform/ui/base/TextLayout.h"
#include "platform/ui/controls/Label.h"

using namespace ui;

namespace {

const std::string kMegabyteWord(1 << 20, 'A');

std::string repeated(const std::string& piece, std::size_t bytes) {
    std::string out;
    while (out.size() < bytes) out += piece;
    return out;
}

TextStyle style(int lines, LineBreakMode mode = LineBreakMode::TruncateTail) {
    TextStyle s;
    s.font = Font::systemFont(14);
    s.numberOfLines = lines;
    s.lineBreakMode = mode;
    return s;
}

struct Case {
    const char* name;
    std::string text;
    TextStyle style;
    double width, height;
    int maxLines;
};

// The most a layout of that shape could show: lines times the glyphs of a tenth of the
// font's height that fit a line.
std::size_t roomFor(const Case& c) {
    const double line = c.style.font.lineHeight();
    return static_cast<std::size_t>(c.maxLines * (c.width / (line / 10) + 2));
}

TEST(LongText, ALayoutTakesOnlyWhatCanShow) {
    const std::string megabyteOfWords = repeated("word ", 1 << 20);
    const std::string megabyteOfChinese = repeated("家长通知明天放假", 1 << 20);
    const std::string megabyteOfLines = repeated("a\n", 1 << 20);
    const Case cases[] = {
        {"one long word in three lines", kMegabyteWord, style(3), 200, TextLayout::kUnlimited, 3},
        {"words in three lines", megabyteOfWords, style(3), 200, TextLayout::kUnlimited, 3},
        {"Chinese in the height of four lines", megabyteOfChinese, style(0), 200, 4 * 17.5, 4},
        {"line breaks in five lines", megabyteOfLines, style(5, LineBreakMode::WordWrap), 200,
         TextLayout::kUnlimited, 5},
        {"one line shortened at the head", kMegabyteWord, style(1, LineBreakMode::TruncateHead), 200,
         TextLayout::kUnlimited, 1},
        {"one line shortened in the middle", megabyteOfChinese, style(1, LineBreakMode::TruncateMiddle), 300,
         TextLayout::kUnlimited, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextLayout layout(AttributedString(c.text), c.style, c.width, c.height);
        EXPECT_LE(layout.lineCount(), c.maxLines);
        EXPECT_GE(layout.lineCount(), 1);
        EXPECT_LE(layout.size().width, c.width);
        EXPECT_LE(layout.laidOutLength(), roomFor(c));
        EXPECT_TRUE(layout.isTruncated());
    }
}

// Without a limit on lines or height, a text of megabytes is still cut, with "…" at the end.
TEST(LongText, AnUnlimitedLayoutCutsAtItsLimit) {
    TextLayout layout(AttributedString(kMegabyteWord), style(0, LineBreakMode::WordWrap), 200);
    EXPECT_EQ(layout.laidOutLength(), TextLayout::kMaxLaidOutLength);
    EXPECT_TRUE(layout.isTruncated());
    TextLayout shortText(AttributedString("家长会"), style(0, LineBreakMode::WordWrap), 200);
    EXPECT_EQ(shortText.laidOutLength(), 3u);
    EXPECT_FALSE(shortText.isTruncated());
}

// A word longer than the width breaks into lines of the width, among other words too.
TEST(LongText, ALongWordBreaksAtTheWidth) {
    for (const std::string& text : {std::string(3000, 'A'), "hello " + std::string(3000, 'A') + " world"}) {
        auto label = View::create<Label>(Rect(0, 0, 100, 20));
        label->setFont(Font::systemFont(14));
        label->setNumberOfLines(0);
        label->setText(text);
        const Size size = label->sizeThatFits({100, 0});
        EXPECT_LE(size.width, 100);
        EXPECT_GT(size.height, 20 * Font::systemFont(14).lineHeight());
    }
}

TEST(LongText, BoundedTextCutsWithAnEllipsisWithoutSplittingACharacter) {
    EXPECT_EQ(core::boundedText("家长会", 3), "家长会");
    EXPECT_EQ(core::boundedText("家长会通知", 3), "家长…");
    EXPECT_EQ(core::boundedText("a😀b", 2), "a…");
    EXPECT_EQ(core::utf16Length(core::boundedText(kMegabyteWord, 120)), 120u);
}

}  // namespace
