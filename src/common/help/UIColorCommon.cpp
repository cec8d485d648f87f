#include "src/common/help/UIColorCommon.h"

#include <optional>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/Strings.h"

namespace {

// A pair read as strtoul would: its leading hexadecimal digits, the rest ignored.
int pairValue(const std::string& text, std::size_t at) {
    int value = 0;
    for (std::size_t i = at; i < at + 2; ++i) {
        int digit = core::hexDigitValue(text[i]);
        if (digit < 0) break;
        value = value * 16 + digit;
    }
    return value;
}

std::optional<ui::Color> parse(const core::Value& text, float alpha) {
    const std::string& s = text.str();
    if (!text.isString() || s.size() != 7 || s[0] != '#') {
        core::debugLog("参数错误:" + text.description());
        return std::nullopt;
    }
    auto channel = [&](std::size_t at) { return double(float(pairValue(s, at)) / 255.0f); };
    return ui::Color::rgba(channel(1), channel(3), channel(5), alpha);
}

}  // namespace

ui::Color UIColorCommon::colorWithHexColor(const core::Value& text) {
    return parse(text, 1.0f).value_or(ui::Color::black());
}

ui::Color UIColorCommon::colorWithHexString(const core::Value& text) {
    return colorWithHexColor(text);
}

ui::Color UIColorCommon::colorWithHexString(const core::Value& text, float alpha) {
    return parse(text, alpha).value_or(ui::Color::black());
}
