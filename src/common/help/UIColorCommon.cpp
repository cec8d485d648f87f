/*
 * Passes both forms to colorFromHexText, which does the parsing; the second form adds the alpha.
 */
#include "src/common/help/UIColorCommon.h"

#include "src/common/help/ColorFunctions.h"

ui::Color UIColorCommon::colorWithHexString(const core::Value& text) {
    return colorFromHexText(text);
}

ui::Color UIColorCommon::colorWithHexString(const core::Value& text, float alpha) {
    return colorFromHexText(text, alpha);
}
