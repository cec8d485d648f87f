#pragma once

#include <cstddef>
#include <memory>

#include "platform/ui/base/Geometry.h"
#include "platform/ui/view/View.h"

// Where a photo was before the image viewer borrowed it: its superview, frame (taken with the
// identity transform), transform and interaction flag. One record per photo, found by the
// photo; the viewer forgets its photos' records when it closes.
class XHViewState {
  public:
    static XHViewState& viewStateForView(const ui::View& view);
    static void forgetView(const ui::View& view);
    // Records held now.
    static std::size_t recordCount();

    void setStateWithView(ui::View& view);

    std::shared_ptr<ui::View> superview;  // none for a photo that was in no view
    ui::Rect frame;
    ui::AffineTransform transform;
    bool userInteratctionEnabled = false;
};
