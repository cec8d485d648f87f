#pragma once

#include <string>

#include "platform/ui/base/Color.h"

// Shared small utilities (class methods only).
class StaticUtils {
  public:
    // The device identifier: an upper-case UUID kept in the keychain under the configured service
    // and account, made on first use and never changed by the app.
    static std::string getDeviceID();

    // "#rrggbb" → opaque, "#aarrggbb" → with that alpha (colorFromHexText); anything else → black.
    static ui::Color parseColor(const std::string& text);
};
