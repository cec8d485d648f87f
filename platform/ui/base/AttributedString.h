#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/base/Color.h"
#include "platform/ui/base/Font.h"

namespace ui {

// The phone's numbering, which the screens use.
enum class TextAlignment { Left = 0, Center = 1, Right = 2, Justified = 3, Natural = 4 };
enum class LineBreakMode {
    WordWrap = 0,
    CharWrap = 1,
    Clip = 2,
    TruncateHead = 3,
    TruncateTail = 4,
    TruncateMiddle = 5
};

// A range of UTF-16 units, as the phone counted text.
struct TextRange {
    std::size_t location = 0;
    std::size_t length = 0;
    std::size_t end() const { return location + length; }
    friend bool operator==(const TextRange&, const TextRange&) = default;
};

inline constexpr std::size_t NotFound = static_cast<std::size_t>(-1);

struct ParagraphStyle {
    double lineSpacing = 0;
    std::optional<LineBreakMode> lineBreakMode;
    std::optional<TextAlignment> alignment;
    friend bool operator==(const ParagraphStyle&, const ParagraphStyle&) = default;
};

// Text with attributes over ranges. Later attributes win where ranges overlap. The paragraph
// style that covers the first character applies to the whole text.
class AttributedString {
  public:
    struct Attributes {
        TextRange range;
        std::optional<Color> foreground;
        std::optional<Color> background;
        std::optional<Font> font;
        bool underline = false;
        std::optional<ParagraphStyle> paragraph;
        friend bool operator==(const Attributes&, const Attributes&) = default;
    };

    AttributedString() = default;
    explicit AttributedString(std::string text);

    const std::string& string() const { return text_; }
    // Length in UTF-16 units.
    std::size_t length() const { return length_; }
    bool empty() const { return text_.empty(); }
    const std::vector<Attributes>& attributes() const { return attributes_; }

    // Each answers false and changes nothing when the range does not lie within the text
    // (a location of NotFound included).
    bool addForegroundColor(Color color, TextRange range);
    bool addBackgroundColor(Color color, TextRange range);
    bool addFont(const Font& font, TextRange range);
    bool addUnderline(TextRange range);
    bool addParagraphStyle(const ParagraphStyle& style, TextRange range);

    bool rangeIsValid(TextRange range) const;
    TextRange wholeRange() const { return {0, length_}; }
    std::optional<ParagraphStyle> paragraphStyle() const;

    void append(const AttributedString& other);

    friend bool operator==(const AttributedString&, const AttributedString&) = default;

  private:
    bool add(Attributes a);

    std::string text_;
    std::size_t length_ = 0;
    std::vector<Attributes> attributes_;
};

}  // namespace ui
