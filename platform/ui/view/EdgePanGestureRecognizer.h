#pragma once

#include "platform/ui/view/PanGestureRecognizer.h"

namespace ui {

// A pan that starts only at the window's left edge, as a back swipe does: the touch goes down
// within kEdgeBand points of that edge, on nothing that takes drags itself (a control, a text
// input), and no other gesture of the touch has recognised it before the pan would begin.
class EdgePanGestureRecognizer : public PanGestureRecognizer {
  public:
    using PanGestureRecognizer::PanGestureRecognizer;
    std::string className() const override { return "EdgePanGestureRecognizer"; }

    static constexpr double kEdgeBand = 20;

    void touchesBegan(Point windowPoint) override;
    void touchesMoved(Point windowPoint) override;

  private:
    bool fromEdge_ = false;
};

}  // namespace ui
