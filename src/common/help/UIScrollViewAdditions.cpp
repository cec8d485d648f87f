/*
 * Reads or changes one dimension of a scroll view's content size.
 */
#include "src/common/help/UIScrollViewAdditions.h"

float UIScrollViewAdditions::contentWidth(const ui::ScrollView& v) {
    return float(v.contentSize().width);
}
float UIScrollViewAdditions::contentHeight(const ui::ScrollView& v) {
    return float(v.contentSize().height);
}

void UIScrollViewAdditions::setContentWidth(ui::ScrollView& v, float width) {
    // The size can be set only as a pair here, so the current height is read back and passed along
    // unchanged.
    v.setContentSize({width, v.contentSize().height});
}

void UIScrollViewAdditions::setContentHeight(ui::ScrollView& v, float height) {
    v.setContentSize({v.contentSize().width, height});
}
