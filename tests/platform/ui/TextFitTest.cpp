// Text laid out as the phone lays it: lines 1.2 em high with the glyphs inside them, so a box
// made for n lines shows n lines; lines broken by Unicode's rules (closing punctuation stays
// with what it closes, numbers and words stay whole) in both wrapping modes; emoji as large as
// the text around them.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <string>
#include <vector>

#include "platform/core/Strings.h"
#include "platform/ui/base/Font.h"
#include "platform/ui/base/LineBox.h"
#include "platform/ui/base/TextLayout.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/host/AutomationText.h"
#include "platform/ui/view/Renderer.h"

using namespace ui;

namespace {

// The lines of a layout as texts, read back through the caret's line at each character.
std::vector<std::string> linesOf(const TextLayout& layout, const std::string& text) {
    const QString q = QString::fromStdString(text);
    std::vector<std::string> lines;
    double lastY = -1;
    for (qsizetype i = 0; i < q.size(); ++i) {
        if (q.at(i).isLowSurrogate()) {
            lines.back() += QString(q.at(i)).toStdString();
            continue;
        }
        const double y = layout.caretRect(static_cast<std::size_t>(i)).y();
        if (y != lastY) lines.emplace_back();
        lastY = y;
        const qsizetype n = q.at(i).isHighSurrogate() ? 2 : 1;
        lines.back() += q.mid(i, n).toStdString();
        i += n - 1;
    }
    return lines;
}

// The rows of an image that hold anything but the background.
struct Ink {
    int top = -1, bottom = -1;
    int height() const { return top < 0 ? 0 : bottom - top + 1; }
};
// Ink is darker than `lightest` (by default darker than the faintest antialiasing; a colour
// emoji's yellow is light).
Ink inkOf(const QImage& image, int lightest = 160) {
    Ink ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < lightest) {
                if (ink.top < 0) ink.top = y;
                ink.bottom = y;
                break;
            }
    return ink;
}

QImage drawn(const TextLayout& layout, Size size, double scale) {
    QImage image(static_cast<int>(size.width * scale), static_cast<int>(size.height * scale),
                 QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.scale(scale, scale);
    layout.draw(painter, {0, 0});
    return image;
}

TextStyle wrapping(double size, LineBreakMode mode = LineBreakMode::WordWrap) {
    TextStyle s;
    s.font = Font::systemFont(size);
    s.lineBreakMode = mode;
    s.numberOfLines = 0;
    return s;
}

}  // namespace

TEST(TextFit, LinesAreOnePointTwoEmHighWithTheirGlyphsInside) {
    // Ideographs, full-width brackets, Latin capitals, ascenders and descenders.
    const std::string line = "班级（通知）ABgjyl";
    for (double size : {10.0, 12.0, 13.0, 14.0, 15.0, 16.0, 17.0, 18.0, 20.0, 24.0}) {
        SCOPED_TRACE(size);
        const double height = 1.2 * size;
        EXPECT_DOUBLE_EQ(Font::systemFont(size).lineHeight(), height);
        EXPECT_DOUBLE_EQ(Font::boldSystemFont(size).lineHeight(), height);
        const TextLayout three(AttributedString(line + "\n" + line + "\n" + line), wrapping(size), 400);
        ASSERT_EQ(three.lineCount(), 3);
        EXPECT_EQ(three.size().height, std::ceil(3 * height - 0.001));
        // Drawn at the phone's scale a line below a margin, its ink stays within its line box.
        const double scale = 2, margin = size;
        QImage image(static_cast<int>(400 * scale), static_cast<int>((height + 2 * margin) * scale),
                     QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.scale(scale, scale);
        TextLayout(AttributedString(line), wrapping(size), 400).draw(painter, {0, margin});
        painter.end();
        const Ink ink = inkOf(image);
        ASSERT_GT(ink.height(), size * scale * 0.8);
        EXPECT_GE(ink.top, static_cast<int>(margin * scale));
        EXPECT_LE(ink.bottom, static_cast<int>(std::ceil((margin + height) * scale)));
    }
}

TEST(TextFit, ALabelSizedForNLinesShowsNLines) {
    const std::string longTitle =
        "孩子写作业拖拉，大家有什么好办法？每天晚上都要催很多遍才肯动笔，周末更是拖到最后。";
    struct Case {
        const char* where;
        Font font;
        double width, height;
        int numberOfLines;
        double lineSpacing;
        int shown;
    } cases[] = {
        {"forum topic title", Font::systemFont(16), 233, 40, 2, 0, 2},
        {"notice list title", Font::boldSystemFont(17), 205, 40, 2, 0, 2},
        {"topic header title", Font::systemFont(18), 290, 42, 2, 0, 2},
        {"class feed text", Font::systemFont(15), 290, 40, 2, 4, 2},
        {"category text", Font::systemFont(13), 220, 40, 2, 0, 2},
        {"no room for a third line", Font::systemFont(16), 233, 40, 0, 0, 2},
        {"one line in a short box", Font::systemFont(15), 100, 15, 1, 0, 1},
        {"three lines of 14 in 48", Font::systemFont(14), 150, 48, 0, 0, 2},
        {"three lines of 14 in 50", Font::systemFont(14), 150, 50, 0, 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        auto label = View::create<Label>(Rect(0, 0, c.width, c.height));
        label->setFont(c.font);
        label->setNumberOfLines(c.numberOfLines);
        AttributedString text(longTitle);
        if (c.lineSpacing > 0)
            text.addParagraphStyle(ParagraphStyle{c.lineSpacing, {}, {}}, text.wholeRange());
        label->setAttributedText(text);
        const auto info = AutomationText::of(*label);
        ASSERT_TRUE(info);
        EXPECT_EQ(info->lines, c.shown);
        EXPECT_TRUE(info->truncated);
        // The lines shown end in "…", not in an empty line.
        const Ink ink = inkOf(Renderer::renderToImage(*label, {c.width, c.height}, 1));
        EXPECT_GE(ink.height(), (c.shown - 1) * c.font.lineHeight() + c.font.size * 0.7);
    }
}

TEST(TextFit, LinesBreakWhereUnicodeAllowsInBothWrappingModes) {
    // Widths in ems of the 16-point font; an ideograph is one em wide.
    struct Case {
        const char* what;
        std::string text;
        double ems;
        std::vector<std::string> lines;
    } cases[] = {
        {"a full stop stays with its sentence",
         "请带好水杯、帽子和急救包。还有零食。",
         12,
         {"请带好水杯、帽子和急救", "包。还有零食。"}},
        {"a comma stays with its clause", "春游那天请带好零食，水杯", 9, {"春游那天请带好零", "食，水杯"}},
        {"closing quotes and brackets stay", "老师说“明天放假”（全天）", 8, {"老师说“明天放", "假”（全天）"}},
        {"a phone number stays whole", "家长电话13700000009", 8, {"家长电话", "13700000009"}},
        {"a count with its unit mark", "阅读人数1520人", 6, {"阅读人数", "1520人"}},
        {"a Latin word stays whole", "请下载Parents应用", 6.5, {"请下载", "Parents应用"}},
        {"two characters that fit stay on one line", "年级", 2, {"年级"}},
        {"a word wider than the line breaks inside", "编号ABCDEFGHIJKLMNOPQRSTUVWXYZ", 6, {}},
    };
    const double em = linebox::pixelSize(16);
    for (LineBreakMode mode : {LineBreakMode::WordWrap, LineBreakMode::CharWrap}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (mode == LineBreakMode::CharWrap ? " (by characters)" : ""));
            const TextLayout layout(AttributedString(c.text), wrapping(16, mode), c.ems * em);
            const auto lines = linesOf(layout, c.text);
            if (!c.lines.empty()) {
                EXPECT_EQ(lines, c.lines);
                continue;
            }
            // Broken anyway, but within the width and losing nothing.
            EXPECT_GT(lines.size(), 1u);
            EXPECT_LE(layout.size().width, c.ems * em);
            std::string joined;
            for (const auto& l : lines) joined += l;
            EXPECT_EQ(joined, c.text);
        }
    }
}

TEST(TextFit, NoLineStartsWithClosingPunctuationAtAnyWidth) {
    const std::string text =
        "今天下午三点，三年级二班在操场举行拔河比赛。请家长们准时到场，为孩子们加油！"
        "活动结束后（约五点）可接孩子回家；谢谢配合。";
    const std::string closing = "，。！；：、）”』」";
    const double em = linebox::pixelSize(15);
    for (LineBreakMode mode : {LineBreakMode::WordWrap, LineBreakMode::CharWrap}) {
        for (double ems = 3; ems <= 20; ems += 0.5) {
            SCOPED_TRACE(ems);
            const TextLayout layout(AttributedString(text), wrapping(15, mode), ems * em);
            for (const std::string& line : linesOf(layout, text)) {
                const std::string first = QString::fromStdString(line).left(1).toStdString();
                EXPECT_EQ(closing.find(first), std::string::npos) << "a line starts with " << first;
            }
        }
    }
}

TEST(TextFit, EmojiStandAsHighAsTheTextAroundThem) {
    for (double size : {14.0, 17.0, 24.0}) {
        SCOPED_TRACE(size);
        const TextStyle style = wrapping(size);
        const TextLayout ideograph(AttributedString("班"), style, TextLayout::kUnlimited);
        const TextLayout emoji(AttributedString("😀"), style, TextLayout::kUnlimited);
        const double scale = 3;
        const Ink a = inkOf(drawn(ideograph, {2 * size, 1.2 * size}, scale), 250);
        const Ink b = inkOf(drawn(emoji, {2 * size, 1.2 * size}, scale), 250);
        ASSERT_GT(a.height(), 0);
        ASSERT_GT(b.height(), 0);
        EXPECT_GE(b.height(), 0.95 * a.height()) << "emoji " << b.height() << " beside " << a.height();
        EXPECT_LE(b.height(), 1.15 * a.height());
        // Within the line, as the text is.
        EXPECT_GT(b.top, 0);
        EXPECT_LT(b.bottom, static_cast<int>(1.2 * size * scale) - 1);
        // A line with an emoji is as high as one without.
        EXPECT_EQ(TextLayout(AttributedString("班😀级"), style, TextLayout::kUnlimited).size().height,
                  ideograph.size().height);
    }
}
