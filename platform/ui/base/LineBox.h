#pragma once

#include <algorithm>
#include <cmath>

// How a line of text is laid, as the phone's system font lays it: 1.2 em high (the CJK font's
// own line is about 1.45 em), the baseline 0.94 em below the line's top, so the glyphs sit
// within the line and a box the phone's layout gave room for n lines shows n lines.
namespace ui::linebox {

inline constexpr double kHeightEm = 1.2;
inline constexpr double kBaselineEm = 0.94;
// What of a line's height lies below its glyphs: a last line may overhang its box by this.
inline constexpr double kOverhangEm = 0.1;
// The colour emoji font draws its pictures smaller than the ideographs' em; drawn this much
// larger they stand as high as the text around them.
inline constexpr double kEmojiScale = 1.18;

// The size glyphs of a font size are drawn at: whole pixels of the unscaled painter (one point
// is one pixel there), which is all QFont takes.
inline int pixelSize(double size) {
    return std::max(1, static_cast<int>(std::lround(size)));
}

}  // namespace ui::linebox
