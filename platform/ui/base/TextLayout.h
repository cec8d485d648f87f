#pragma once

#include <cstddef>
#include <limits>
#include <memory>
#include <vector>

#include "platform/ui/base/AttributedString.h"
#include "platform/ui/base/Geometry.h"

class QPainter;

namespace ui {

struct TextStyle {
    Font font = Font::systemFont(17);
    Color color = Color::black();
    TextAlignment alignment = TextAlignment::Left;
    LineBreakMode lineBreakMode = LineBreakMode::TruncateTail;
    int numberOfLines = 1;  // 0: as many as the height allows
};

// Lines of text laid out in a width, the way labels, buttons and text inputs show them: wrapping
// at words (or characters), at most numberOfLines lines and at most maxHeight, the last line
// shortened with "…" when text is left over and the mode truncates. A paragraph style on the
// text overrides line spacing, alignment and line-break mode. Ranges and indexes are UTF-16.
//
// Only as much of the text is laid out as could show in those lines and that height (never
// more than kMaxLaidOutLength), so a text of megabytes costs what a screenful costs; text cut
// off that way ends in "…". A word longer than a line breaks anywhere.
class TextLayout {
  public:
    static constexpr double kUnlimited = std::numeric_limits<double>::infinity();
    // The most of any text laid out, in UTF-16 units: a long notice, far beyond a screen.
    static constexpr std::size_t kMaxLaidOutLength = 10000;

    TextLayout(const AttributedString& text, const TextStyle& style, double width,
               double maxHeight = kUnlimited);
    ~TextLayout();
    TextLayout(const TextLayout&) = delete;
    TextLayout& operator=(const TextLayout&) = delete;
    // How many layouts were made so far (the work a cache saves shows here).
    static unsigned long madeCount();

    // The size the lines take, rounded up to whole points.
    Size size() const;
    int lineCount() const;
    // Text was left out: lines ran out, or the text was cut to what could show.
    bool isTruncated() const;
    // How many UTF-16 units of the text were laid out (all of it unless it was cut).
    std::size_t laidOutLength() const;

    // Draws the lines with their top-left corner at origin, aligned within the layout width
    // (the text's own width when the layout width is unlimited).
    void draw(QPainter& painter, Point origin) const;
    // The character under a point (relative to the origin), or NotFound.
    std::size_t characterIndexAt(Point p) const;
    // The caret before the character at index (relative to the origin), one line high.
    Rect caretRect(std::size_t index) const;
    // The caret position nearest to a point (relative to the origin): the line at that height
    // (the first above the text, the last below it), the nearest gap between characters.
    std::size_t cursorIndexAt(Point p) const;
    // Where the line holding the caret at index starts and ends (before its line break).
    TextRange lineRangeAt(std::size_t index) const;
    // The rectangles a selection covers, one per line (relative to the origin).
    std::vector<Rect> selectionRects(TextRange range) const;

  private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

}  // namespace ui
