#pragma once

#include "platform/core/Value.h"
#include "platform/ui/base/Color.h"

// The app's one reading of colour texts: "#" and three pairs (red, green, blue) with that alpha,
// or, where `alphaPairFirst`, also "#" and four pairs (alpha first); each pair reads as its
// leading hexadecimal digits (0 when none). Any other text (null, another length, no "#") logs
// "参数错误:<text>" and answers black.
ui::Color colorFromHexText(const core::Value& text, double alpha = 1, bool alphaPairFirst = false);
