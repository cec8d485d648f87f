/*
 * Turns a colour text into a ui::Color by checking its shape first and then reading it two
 * characters at a time through pairValue().
 */
#include "src/common/help/ColorFunctions.h"

#include <string>

#include "platform/core/Log.h"
#include "platform/core/Strings.h"

namespace {

// A pair read as strtoul would: its leading hexadecimal digits, the rest ignored.
int pairValue(const std::string& text, std::size_t at) {
    int value = 0;
    for (std::size_t i = at; i < at + 2; ++i) {
        const int digit = core::hexDigitValue(text[i]);
        // "1G" reads as 1 and "G1" as 0.
        if (digit < 0) break;
        value = value * 16 + digit;
    }
    return value;
}

}  // namespace

ui::Color colorFromHexText(const core::Value& text, double alpha, bool alphaPairFirst) {
    const std::string& s = text.str();
    const bool sixDigits = s.size() == 7;
    const bool eightDigits = alphaPairFirst && s.size() == 9;
    if (!text.isString() || s.empty() || s[0] != '#' || !(sixDigits || eightDigits)) {
        core::debugLog("参数错误:" + text.description());
        return ui::Color::black();
    }
    // With four pairs the colours start after "#" and the alpha pair. "#80FF0000" gives alpha
    // 128/255, about 0.5, in place of the `alpha` argument, and red is read from index 3.
    const std::size_t at = eightDigits ? 3 : 1;
    if (eightDigits) alpha = pairValue(s, 1) / 255.0;
    auto channel = [&](std::size_t offset) { return double(float(pairValue(s, at + offset)) / 255.0f); };
    return ui::Color::rgba(channel(0), channel(2), channel(4), alpha);
}
