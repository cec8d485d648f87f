#pragma once

#include <string>

#include "platform/core/Value.h"
#include "platform/ui/base/AttributedString.h"
#include "platform/ui/base/Color.h"
#include "platform/ui/base/Font.h"
#include "platform/ui/base/Image.h"

// Small helpers of the screens: colours and fonts by short names, plain images, layout heights
// and the one-button alert.

// UIColorCommon::colorWithHexString: a malformed or missing text gives black (and a log line).
ui::Color C(const core::Value& hexText);
ui::Font systemFont(int size);

// Colours the range of the text when the range lies within it (a NotFound location or a range
// reaching past the end does not) and answers the text; otherwise changes nothing and answers
// null.
ui::AttributedString* colorAttributedRange(ui::AttributedString* text, ui::Color color, ui::TextRange range);

// A new image of that point size at the screen's scale filled with the colour; null (and a log
// line) for an empty size.
ui::ImagePtr drewImage(ui::Color color, ui::Size size);
// The image redrawn at that point size, scale 1; null for a null image or an empty size.
ui::ImagePtr scaleImageToSize(const ui::ImagePtr& image, ui::Size size);

// The content height of a tab's root screen: the screen height less the status, navigation
// and tab bars (20 + 44 + 49).
float tabContentHeight();
// The content height of a pushed screen: the screen height less 64.
float navContentHeight();

// An alert with an empty title, the message and the single button "确定".
void showAlertMessage(const std::string& message);
