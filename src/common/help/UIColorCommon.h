#pragma once

#include "platform/core/Value.h"
#include "platform/ui/base/Color.h"

// Colours from the "#rrggbb" texts every screen uses.
class UIColorCommon {
  public:
    // Exactly "#" and six characters (colorFromHexText); anything else, the eight-digit form
    // too, logs "参数错误:<text>" and answers black.
    static ui::Color colorWithHexColor(const core::Value& text);
    // The name the screens call.
    static ui::Color colorWithHexString(const core::Value& text);
    // The same with this alpha; a malformed text answers opaque black.
    static ui::Color colorWithHexString(const core::Value& text, float alpha);
};
