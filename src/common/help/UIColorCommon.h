#pragma once

#include "platform/core/Value.h"
#include "platform/ui/base/Color.h"

// Colours from the "#rrggbb" texts every screen uses.
class UIColorCommon {
  public:
    // The name the screens call.
    static ui::Color colorWithHexString(const core::Value& text);
    // The same with this alpha; a malformed text answers opaque black.
    static ui::Color colorWithHexString(const core::Value& text, float alpha);
};
