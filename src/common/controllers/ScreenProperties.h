#pragma once

#include <string>

#include "platform/core/Value.h"

class BasicViewController;

// A screen opened by class name (ScreenRegistry) gets its opener's settings as one dictionary of
// its properties, by the names the screen declares ("ID", "type", "refrshTag", ...). Values are
// shared, so a flag object or a count text handed over is the opener's own.
class ScreenProperties {
  public:
    // The base screen's own: "ID", and the flag objects "refrshTag" and "repayTag" (a flag that
    // is not a text is left as the screen made it).
    static void applyBasic(BasicViewController& screen, const core::Value& properties);
    // A text property ("" when absent); numbers are written in decimal.
    static std::string text(const core::Value& properties, const char* name);
};
