#pragma once

#include "platform/ui/lists/ScrollView.h"

// One dimension of a scroll view's content size at a time.
class UIScrollViewAdditions {
  public:
    static float contentWidth(const ui::ScrollView& v);
    static float contentHeight(const ui::ScrollView& v);
    static void setContentWidth(ui::ScrollView& v, float width);
    static void setContentHeight(ui::ScrollView& v, float height);
};
