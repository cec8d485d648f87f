#include "platform/ui/view/EdgePanGestureRecognizer.h"

#include "platform/ui/view/TextInput.h"
#include "platform/ui/view/View.h"

namespace ui {

namespace {

// A control or a text input between the touched view and the recogniser's view has the drag:
// a text field selects, a button tracks its touch.
bool takesDrags(const View* touched, const View* stop) {
    for (const View* v = touched; v && v != stop; v = v->superview()) {
        if (v->keepsDragsBegunOnIt() || dynamic_cast<const TextInput*>(v)) return true;
    }
    return false;
}

}  // namespace

void EdgePanGestureRecognizer::touchesBegan(Point windowPoint) {
    PanGestureRecognizer::touchesBegan(windowPoint);
    fromEdge_ = windowPoint.x <= kEdgeBand && !takesDrags(touchedView(), view());
}

void EdgePanGestureRecognizer::touchesMoved(Point windowPoint) {
    if (state() == GestureState::Possible && (!fromEdge_ || touchTakenByAnother())) {
        GestureRecognizer::touchesMoved(windowPoint);
        setState(GestureState::Failed);
        return;
    }
    PanGestureRecognizer::touchesMoved(windowPoint);
}

}  // namespace ui
