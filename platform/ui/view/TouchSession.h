#pragma once

#include <memory>
#include <vector>

#include "platform/ui/base/Geometry.h"

namespace ui {

class GestureRecognizer;
class View;

// One touch from down to up: the hit view and the gesture recognisers that watch it. The
// recognisers ask it whether they may begin (conflicts with the others), and a recognised
// gesture cancels the view's own touches through it.
class TouchSession {
  public:
    TouchSession(std::shared_ptr<View> hitView, std::vector<std::shared_ptr<GestureRecognizer>> recognizers);

    View* hitView() const { return hitView_.get(); }
    const std::vector<std::shared_ptr<GestureRecognizer>>& recognizers() const { return recognizers_; }
    bool viewTouchesCancelled() const { return viewCancelled_; }

    // Whether this recogniser may leave the possible state now.
    bool mayBegin(GestureRecognizer& recognizer) const;
    // A recogniser that cancels touches in its view has recognised: the hit view gets
    // touchesCancelled once and no more touches.
    void cancelViewTouches();
    // Another recogniser than this one has recognised the touch.
    bool recognizedByAnother(const GestureRecognizer& recognizer) const;
    // One recogniser takes the whole touch: the hit view's touches are cancelled and the others
    // fail.
    void claim(GestureRecognizer& by);

  private:
    std::shared_ptr<View> hitView_;
    std::vector<std::shared_ptr<GestureRecognizer>> recognizers_;
    bool viewCancelled_ = false;
};

}  // namespace ui
