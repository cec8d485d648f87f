/*
 * Keeps a text beside a list of attribute entries whose ranges count UTF-16 units. Each public add
 * method fills one property of a new entry and hands it to add(), which checks the range; entries
 * stay in the order they were added.
 */
#include "platform/ui/base/AttributedString.h"

#include "platform/core/Strings.h"

namespace ui {

// `text_` is declared before `length_`, so it is already filled when its length is taken.
AttributedString::AttributedString(std::string text)
    : text_(std::move(text)), length_(core::utf16Length(text_)) {}

bool AttributedString::rangeIsValid(TextRange range) const {
    if (range.location == NotFound || range.location > length_) return false;
    // Subtracting can't go below zero after the check above, while location + length could wrap
    // around. In a text of 5 units {3, 2} and {5, 0} are valid, {3, 3} is not.
    return range.length <= length_ - range.location;
}

bool AttributedString::add(Attributes a) {
    if (!rangeIsValid(a.range)) return false;
    attributes_.push_back(std::move(a));
    return true;
}

bool AttributedString::addForegroundColor(Color color, TextRange range) {
    Attributes a;
    a.range = range;
    a.foreground = color;
    return add(std::move(a));
}

bool AttributedString::addBackgroundColor(Color color, TextRange range) {
    Attributes a;
    a.range = range;
    a.background = color;
    return add(std::move(a));
}

bool AttributedString::addFont(const Font& font, TextRange range) {
    Attributes a;
    a.range = range;
    a.font = font;
    return add(std::move(a));
}

bool AttributedString::addUnderline(TextRange range) {
    Attributes a;
    a.range = range;
    a.underline = true;
    return add(std::move(a));
}

bool AttributedString::addParagraphStyle(const ParagraphStyle& style, TextRange range) {
    Attributes a;
    a.range = range;
    a.paragraph = style;
    return add(std::move(a));
}

std::optional<ParagraphStyle> AttributedString::paragraphStyle() const {
    std::optional<ParagraphStyle> found;
    // Runs to the end so that the last match wins. An empty range counts only when the text is
    // empty too.
    for (const auto& a : attributes_)
        if (a.paragraph && a.range.location == 0 && (a.range.length > 0 || length_ == 0)) found = a.paragraph;
    return found;
}

void AttributedString::append(const AttributedString& other) {
    // Taken before `length_` grows: after a text of 2 units, an appended range {0, 1} becomes {2,
    // 1}.
    std::size_t shift = length_;
    text_ += other.text_;
    length_ += other.length_;
    for (Attributes a : other.attributes_) {
        a.range.location += shift;
        attributes_.push_back(std::move(a));
    }
}

}  // namespace ui
