#include "platform/ui/base/TextLayout.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QRawFont>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <vector>

#include "platform/core/Strings.h"
#include "platform/ui/base/LineBox.h"

namespace ui {

namespace {

QColor qcolor(Color c) {
    return QColor::fromRgba(c.argb32());
}

QTextCharFormat charFormat(const AttributedString::Attributes& a) {
    QTextCharFormat f;
    if (a.foreground) f.setForeground(qcolor(*a.foreground));
    if (a.background) f.setBackground(qcolor(*a.background));
    if (a.font) f.setFont(a.font->qfont(), QTextCharFormat::FontPropertiesAll);
    if (a.underline) f.setFontUnderline(true);
    return f;
}

bool truncates(LineBreakMode m) {
    return m == LineBreakMode::TruncateHead || m == LineBreakMode::TruncateTail ||
           m == LineBreakMode::TruncateMiddle;
}

Qt::TextElideMode elideMode(LineBreakMode m) {
    switch (m) {
        case LineBreakMode::TruncateHead:
            return Qt::ElideLeft;
        case LineBreakMode::TruncateMiddle:
            return Qt::ElideMiddle;
        default:
            return Qt::ElideRight;
    }
}

constexpr QChar kEllipsis(0x2026);
// Breaking at words costs Qt a scan of the whole word for each line, so a word longer than
// this breaks anywhere instead (no real word is this long).
constexpr qsizetype kLongestWord = 1000;

// UTF-8 to UTF-16, converting no more than about `units` units from the start (or, with
// `fromEnd`, from the end): at most three bytes make one unit.
QString utf16Part(std::string_view utf8, qsizetype units, bool fromEnd) {
    const std::size_t bytes = static_cast<std::size_t>(units + 2) * 3;
    if (utf8.size() > bytes) {
        if (fromEnd) {
            utf8 = utf8.substr(utf8.size() - bytes);
            // Start at a character, not inside one.
            while (!utf8.empty() && (static_cast<unsigned char>(utf8.front()) & 0xC0) == 0x80)
                utf8.remove_prefix(1);
        } else {
            utf8 = utf8.substr(0, bytes);
        }
    }
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// A cut that does not split a surrogate pair.
qsizetype safeCut(const QString& text, qsizetype at) {
    if (at > 0 && at < text.size() && text.at(at - 1).isHighSurrogate()) --at;
    return at;
}

bool hasLongWord(const QString& text) {
    if (text.size() <= kLongestWord) return false;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Line, text);
    qsizetype last = 0;
    for (qsizetype at = finder.toNextBoundary(); at >= 0; at = finder.toNextBoundary()) {
        if (at - last > kLongestWord) return true;
        last = at;
    }
    return false;
}

// The most UTF-16 units that can show: lines that fit times characters that fit on a line,
// counting with a glyph far narrower than any letter.
qsizetype visibleLimit(const AttributedString& text, const TextStyle& style, double width, double maxHeight,
                       bool singleLine) {
    double lineHeight = style.font.lineHeight();
    for (const auto& a : text.attributes()) {
        if (a.font) lineHeight = std::min(lineHeight, a.font->lineHeight());
    }
    const double narrowest = lineHeight * 0.15;
    double lines = singleLine ? 1 : style.numberOfLines > 0 ? style.numberOfLines : TextLayout::kUnlimited;
    if (std::isfinite(maxHeight))
        lines = std::min(lines, std::floor(std::max(0.0, maxHeight) / lineHeight) + 1);
    const double perLine = std::isfinite(width) ? std::ceil(width / narrowest) + 2 : TextLayout::kUnlimited;
    const double limit = lines * perLine;
    return static_cast<qsizetype>(std::min(limit, static_cast<double>(TextLayout::kMaxLaidOutLength)));
}

// The pieces of the original text that are kept, in order; "…" stands between them.
struct Kept {
    qsizetype from, length;
};

constexpr int kEmojiProperty = QTextFormat::UserProperty;

// Whether a character is drawn by the colour emoji font: the text font lacks it.
bool isEmoji(char32_t c) {
    // Below this every character the emoji font has, the text font has too.
    if (c < 0x2000) return false;
    // From the end of the symbol blocks to the emoji planes the emoji font has four signs and
    // nothing else, so Chinese text opens neither font here.
    if (c >= 0x2C00 && c < 0x1F000 && c != 0x3030 && c != 0x303D && c != 0x3297 && c != 0x3299) return false;
    static const auto rawFont = [](const char* family) {
        QFont f(QString::fromLatin1(family));
        f.setPixelSize(17);
        return QRawFont::fromFont(f);
    };
    static const QRawFont text = rawFont(Font::kFamily);
    if (text.supportsCharacter(c)) return false;
    // The emoji font is large: only a character the text font lacks opens it.
    static const QRawFont emoji = rawFont(Font::kEmojiFamily);
    return emoji.supportsCharacter(c);
}

// Formats drawing each emoji (a whole cluster: a family or a flag) at the size of the text
// around it; pixelSizeAt gives that size at a position of the text.
template <typename PixelSizeAt>
void addEmojiFormats(const QString& text, PixelSizeAt pixelSizeAt, QList<QTextLayout::FormatRange>& formats) {
    qsizetype at = 0;
    QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, text);
    for (qsizetype next = clusters.toNextBoundary(); next > 0; at = next, next = clusters.toNextBoundary()) {
        const QChar c = text.at(at);
        const char32_t first = c.isHighSurrogate() && at + 1 < text.size()
                                   ? QChar::surrogateToUcs4(c, text.at(at + 1))
                                   : static_cast<char32_t>(c.unicode());
        if (!isEmoji(first)) continue;
        QTextLayout::FormatRange r;
        r.start = static_cast<int>(at);
        r.length = static_cast<int>(next - at);
        r.format.setFontFamilies(QStringList{QString::fromLatin1(Font::kEmojiFamily)});
        r.format.setProperty(QTextFormat::FontPixelSize,
                             static_cast<int>(std::lround(pixelSizeAt(at) * linebox::kEmojiScale)));
        r.format.setProperty(kEmojiProperty, true);
        // Neighbouring emoji make one range, as one run of the emoji font.
        if (!formats.isEmpty() && formats.back().start + formats.back().length == r.start &&
            formats.back().format == r.format)
            formats.back().length += r.length;
        else
            formats.push_back(r);
    }
}

}  // namespace

struct TextLayout::Impl {
    QString text;
    QTextLayout layout;
    std::unique_ptr<QTextLayout> tail;  // the shortened last line
    QList<QTextLayout::FormatRange> formats;
    // The glyph size at each character of the laid-out text (the largest of a line sets its height).
    std::vector<int> pixelSizes;
    std::vector<double> lineY, lineHeights;
    int lines = 0;
    bool truncated = false;
    std::size_t laidOut = 0;
    double width = 0;
    double spacing = 0;
    TextAlignment alignment = TextAlignment::Left;
    Color color;
    Size size;

    double lineWidth(int i) const {
        if (tail && i == lines - 1) return tail->lineAt(0).naturalTextWidth();
        return layout.lineAt(i).naturalTextWidth();
    }
    double lineHeight(int i) const { return lineHeights[static_cast<std::size_t>(i)]; }
    // The largest glyph size from..from+length (the base size for an empty line).
    int emOf(qsizetype from, qsizetype length, int base) const {
        int em = 0;
        const auto end = std::min<std::size_t>(pixelSizes.size(), static_cast<std::size_t>(from + length));
        for (auto i = static_cast<std::size_t>(from); i < end; ++i) em = std::max(em, pixelSizes[i]);
        return em > 0 ? em : base;
    }
    // Places a laid-out line so that its baseline lies where the line box of that size puts it.
    static void place(QTextLine& line, double top, int em) {
        line.setPosition(QPointF(0, top + linebox::kBaselineEm * em - line.ascent()));
    }
    // The line holding the caret at index (the last line for indexes past the text).
    int lineOf(std::size_t index) const;
    double xOffset(int i) const {
        double box = std::isfinite(width) ? width : size.width;
        double free = box - lineWidth(i);
        switch (alignment) {
            case TextAlignment::Center:
                return free / 2;
            case TextAlignment::Right:
                return free;
            default:
                return 0;
        }
    }
};

namespace {
std::atomic<unsigned long> layoutsMade{0};
}  // namespace

unsigned long TextLayout::madeCount() {
    return layoutsMade.load(std::memory_order_relaxed);
}

TextLayout::TextLayout(const AttributedString& text, const TextStyle& style, double width, double maxHeight)
    : d_(std::make_unique<Impl>()) {
    layoutsMade.fetch_add(1, std::memory_order_relaxed);
    Impl& d = *d_;
    d.width = std::max(0.0, width);
    d.color = style.color;
    d.alignment = style.alignment;
    LineBreakMode mode = style.lineBreakMode;
    if (auto p = text.paragraphStyle()) {
        d.spacing = p->lineSpacing;
        if (p->alignment) d.alignment = *p->alignment;
        if (p->lineBreakMode) mode = *p->lineBreakMode;
    }
    bool singleLine =
        style.numberOfLines == 1 && mode != LineBreakMode::WordWrap && mode != LineBreakMode::CharWrap;

    // Only what can show is laid out. A single line shortened at its head or middle shows the
    // text's end, so that is what it keeps.
    const std::string_view utf8 = text.string();
    const qsizetype limit = visibleLimit(text, style, d.width, maxHeight, singleLine);
    // Counted no further than the limit (a unit takes a byte at least).
    const bool cut = utf8.size() > static_cast<std::size_t>(limit) &&
                     core::utf16Prefix(utf8, static_cast<std::size_t>(limit)).size() < utf8.size();
    std::vector<Kept> kept;
    if (cut) {
        const bool head = singleLine && mode == LineBreakMode::TruncateHead;
        const bool middle = singleLine && mode == LineBreakMode::TruncateMiddle;
        const qsizetype frontUnits = head ? 0 : middle ? limit / 2 : limit;
        const QString front = utf16Part(utf8, frontUnits, false);
        const qsizetype frontKept = safeCut(front, std::min(frontUnits, front.size()));
        QString back = head || middle ? utf16Part(utf8, limit - frontUnits, true) : QString();
        back = back.mid(safeCut(back, std::max<qsizetype>(0, back.size() - (limit - frontUnits))));
        d.text = front.left(frontKept) + kEllipsis + back;
        const qsizetype total = back.isEmpty() ? 0 : static_cast<qsizetype>(core::utf16Length(utf8));
        kept = {{0, frontKept}, {total - back.size(), back.size()}};
    } else {
        d.text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
        kept = {{0, d.text.size()}};
    }
    for (const Kept& k : kept) d.laidOut += static_cast<std::size_t>(k.length);
    // QTextLayout breaks lines only at the Unicode line separator.
    for (QChar& c : d.text)
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) c = QChar::LineSeparator;

    QFont font = style.font.qfont();
    d.layout.setText(d.text);
    d.layout.setFont(font);
    QTextOption option;
    // Lines break where Unicode's line-breaking rules allow (closing punctuation stays with the
    // text before it, numbers and words stay whole) and anywhere only when a word is wider than
    // the line; wrapping by characters keeps the same rules, which Chinese text needs.
    option.setWrapMode(!singleLine && hasLongWord(d.text) ? QTextOption::WrapAnywhere
                                                          : QTextOption::WrapAtWordBoundaryOrAnywhere);
    d.layout.setTextOption(option);
    const int basePixels = linebox::pixelSize(style.font.size);
    d.pixelSizes.assign(static_cast<std::size_t>(d.text.size()), basePixels);
    for (const auto& a : text.attributes()) {
        // Each attribute over the kept pieces, at their places in the laid-out text.
        qsizetype at = 0;
        for (const Kept& k : kept) {
            const qsizetype start = std::max<qsizetype>(static_cast<qsizetype>(a.range.location), k.from);
            const qsizetype end = std::min<qsizetype>(
                static_cast<qsizetype>(a.range.location + a.range.length), k.from + k.length);
            if (end > start) {
                QTextLayout::FormatRange r;
                r.start = static_cast<int>(at + start - k.from);
                r.length = static_cast<int>(end - start);
                r.format = charFormat(a);
                d.formats.push_back(r);
                if (a.font)
                    std::fill_n(d.pixelSizes.begin() + r.start, r.length, linebox::pixelSize(a.font->size));
            }
            at += k.length + 1;  // the ellipsis between pieces
        }
    }
    addEmojiFormats(
        d.text, [&d](qsizetype i) { return d.pixelSizes[static_cast<std::size_t>(i)]; }, d.formats);
    d.layout.setFormats(d.formats);
    double wrapWidth = singleLine || !std::isfinite(d.width) ? 1e7 : d.width;
    int maxLines = style.numberOfLines > 0 ? style.numberOfLines : 1 << 30;

    d.layout.beginLayout();
    double y = 0;
    int lastStart = 0;
    while (true) {
        QTextLine line = d.layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(wrapWidth);
        const int em = d.emOf(line.textStart(), line.textLength(), basePixels);
        const double height = linebox::kHeightEm * em;
        bool overLines = d.lines >= maxLines;
        // A line shows when its glyphs fit; the room below them may overhang the box.
        bool overHeight = d.lines >= 1 && y + height - linebox::kOverhangEm * em > maxHeight + 0.001;
        if (overLines || overHeight) {
            d.truncated = true;
            break;
        }
        Impl::place(line, y, em);
        d.lineY.push_back(y);
        d.lineHeights.push_back(height);
        lastStart = line.textStart();
        y += height + d.spacing;
        ++d.lines;
    }
    d.layout.endLayout();

    // Shorten the last line when text is left over or it is wider than the box.
    if (d.lines > 0 && truncates(mode) && std::isfinite(d.width)) {
        bool tooWide = d.layout.lineAt(d.lines - 1).naturalTextWidth() > d.width + 0.001;
        if (d.truncated || tooWide) {
            QString rest = d.text.mid(lastStart);
            rest.replace(QChar::LineSeparator, QLatin1Char(' '));
            QFontMetricsF metrics(font);
            QString shortened = metrics.elidedText(rest, elideMode(mode), d.width);
            if (d.truncated && shortened == rest && !rest.endsWith(kEllipsis)) shortened += kEllipsis;
            d.tail = std::make_unique<QTextLayout>(shortened, font);
            QList<QTextLayout::FormatRange> shifted;
            if (mode == LineBreakMode::TruncateTail) {
                // The kept prefix keeps its colours and fonts.
                int kept = int(shortened.size()) - 1;
                for (auto r : d.formats) {
                    if (r.format.hasProperty(kEmojiProperty)) continue;  // found again in the shortened text
                    int s = std::max(r.start - lastStart, 0);
                    int e = std::min(r.start + r.length - lastStart, kept);
                    if (e <= s) continue;
                    r.start = s;
                    r.length = e - s;
                    shifted.push_back(r);
                }
            }
            const int lastEm = d.emOf(lastStart, d.text.size() - lastStart, basePixels);
            addEmojiFormats(
                shortened,
                [&](qsizetype i) {
                    return mode == LineBreakMode::TruncateTail ? d.emOf(lastStart + i, 1, basePixels)
                                                               : lastEm;
                },
                shifted);
            d.tail->setFormats(shifted);
            d.tail->beginLayout();
            QTextLine t = d.tail->createLine();
            t.setLineWidth(1e7);
            Impl::place(t, d.lineY.back(),
                        d.emOf(lastStart, d.layout.lineAt(d.lines - 1).textLength(), basePixels));
            d.tail->endLayout();
            d.truncated = true;
        }
    }

    d.truncated = d.truncated || cut;
    double w = 0, h = 0;
    for (int i = 0; i < d.lines; ++i) {
        w = std::max(w, d.lineWidth(i));
        h = d.lineY[i] + d.lineHeight(i);
    }
    if (std::isfinite(d.width) && !singleLine) w = std::min(w, d.width);
    if (std::isfinite(d.width) && singleLine && truncates(mode)) w = std::min(w, d.width);
    d.size = Size{std::ceil(w - 0.001), std::ceil(h - 0.001)};
}

TextLayout::~TextLayout() = default;

Size TextLayout::size() const {
    return d_->size;
}
int TextLayout::lineCount() const {
    return d_->lines;
}
bool TextLayout::isTruncated() const {
    return d_->truncated;
}
std::size_t TextLayout::laidOutLength() const {
    return d_->laidOut;
}

void TextLayout::draw(QPainter& painter, Point origin) const {
    const Impl& d = *d_;
    painter.save();
    painter.setPen(qcolor(d.color));
    for (int i = 0; i < d.lines; ++i) {
        QPointF at(origin.x + d.xOffset(i), origin.y);
        if (d.tail && i == d.lines - 1)
            d.tail->lineAt(0).draw(&painter, at);
        else
            d.layout.lineAt(i).draw(&painter, at);
    }
    painter.restore();
}

std::size_t TextLayout::characterIndexAt(Point p) const {
    const Impl& d = *d_;
    for (int i = 0; i < d.lines; ++i) {
        if (p.y < d.lineY[i] || p.y >= d.lineY[i] + d.lineHeight(i)) continue;
        double x = p.x - d.xOffset(i);
        if (x < 0 || x > d.lineWidth(i)) return NotFound;
        if (d.tail && i == d.lines - 1) {
            // Within the shortened line, indexes before the ellipsis still match the text.
            int at = d.tail->lineAt(0).xToCursor(x, QTextLine::CursorOnCharacter);
            return static_cast<std::size_t>(d.layout.lineAt(i).textStart() + at);
        }
        return static_cast<std::size_t>(d.layout.lineAt(i).xToCursor(x, QTextLine::CursorOnCharacter));
    }
    return NotFound;
}

int TextLayout::Impl::lineOf(std::size_t index) const {
    int i = 0;
    for (; i < lines - 1; ++i) {
        QTextLine line = layout.lineAt(i);
        if (static_cast<int>(index) < line.textStart() + line.textLength()) break;
    }
    return i;
}

Rect TextLayout::caretRect(std::size_t index) const {
    const Impl& d = *d_;
    if (d.lines == 0) return Rect(0, 0, 1, 0);
    const int i = d.lineOf(index);
    QTextLine line = d.layout.lineAt(i);
    double x = line.cursorToX(static_cast<int>(index));
    return Rect(d.xOffset(i) + x, d.lineY[i], 1, d.lineHeight(i));
}

std::size_t TextLayout::cursorIndexAt(Point p) const {
    const Impl& d = *d_;
    if (d.lines == 0) return 0;
    int i = 0;
    while (i < d.lines - 1 && p.y >= d.lineY[i] + d.lineHeight(i)) ++i;
    QTextLine line = d.layout.lineAt(i);
    const int at = line.xToCursor(p.x - d.xOffset(i), QTextLine::CursorBetweenCharacters);
    // A wrapped line's end is the next line's start; the caret stays on the clicked line.
    const int end = lineRangeAt(static_cast<std::size_t>(line.textStart())).length + line.textStart();
    return static_cast<std::size_t>(std::clamp(at, line.textStart(), end));
}

TextRange TextLayout::lineRangeAt(std::size_t index) const {
    const Impl& d = *d_;
    if (d.lines == 0) return {0, 0};
    QTextLine line = d.layout.lineAt(d.lineOf(index));
    const int start = line.textStart();
    int end = start + line.textLength();
    // The break that ends the line (a line separator or the space it wrapped at) is not in it.
    if (end > start) {
        const QChar c = d.text.at(end - 1);
        if (c == QChar::LineSeparator || (line.lineNumber() < d.lines - 1 && c.isSpace())) --end;
    }
    return {static_cast<std::size_t>(start), static_cast<std::size_t>(end - start)};
}

std::vector<Rect> TextLayout::selectionRects(TextRange range) const {
    const Impl& d = *d_;
    std::vector<Rect> rects;
    if (range.length == 0 || range.location == NotFound) return rects;
    const int from = static_cast<int>(range.location);
    const int to = static_cast<int>(range.location + range.length);
    for (int i = 0; i < d.lines; ++i) {
        QTextLine line = d.layout.lineAt(i);
        const int start = std::max(from, line.textStart());
        const int end = std::min(to, line.textStart() + line.textLength());
        if (end <= start) continue;
        double x1 = line.cursorToX(start), x2 = line.cursorToX(end);
        if (x2 < x1) std::swap(x1, x2);
        rects.push_back(Rect(d.xOffset(i) + x1, d.lineY[i], std::max(x2 - x1, 1.0), d.lineHeight(i)));
    }
    return rects;
}

}  // namespace ui
