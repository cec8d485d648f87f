#pragma once

#include <string>

class QFont;

namespace ui {

// A font as the screens name it: a size in points, bold or not, and an optional name. Every
// font draws with "Noto Sans CJK SC" (set explicitly so Chinese shows simplified glyphs), and
// emoji with "Noto Color Emoji", in colour and whole (a family or a flag is one character);
// a name containing "Bold" or "Medium" draws bold. The name is kept for the automation dump.
struct Font {
    std::string name;
    double size = 17;
    bool bold = false;

    static constexpr const char* kFamily = "Noto Sans CJK SC";
    static constexpr const char* kEmojiFamily = "Noto Color Emoji";

    // A Qt font of the families above at a pixel size.
    static QFont qfont(double pixelSize, bool bold);

    static Font systemFont(double size) { return Font{"", size, false}; }
    static Font boldSystemFont(double size) { return Font{"", size, true}; }
    static Font fontWithName(const std::string& name, double size);

    QFont qfont() const;
    // Height of one line in points: 1.2 em, as the phone lays out its system fonts.
    double lineHeight() const;

    friend bool operator==(const Font&, const Font&) = default;
};

}  // namespace ui
