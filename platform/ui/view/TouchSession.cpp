/*
 * Settles conflicts among the recognisers of one touch by reading their states when asked, so it
 * keeps no winner of its own. It shares ownership of the hit view and the recognisers, which
 * therefore live at least as long as the session.
 */
#include "platform/ui/view/TouchSession.h"

#include <algorithm>

#include "platform/ui/view/GestureRecognizer.h"
#include "platform/ui/view/View.h"

namespace ui {

TouchSession::TouchSession(std::shared_ptr<View> hitView,
                           std::vector<std::shared_ptr<GestureRecognizer>> recognizers)
    : hitView_(std::move(hitView)), recognizers_(std::move(recognizers)) {}

namespace {
// Ended counts too, so a finished gesture still blocks others in this touch.
bool active(GestureState s) {
    return s == GestureState::Began || s == GestureState::Changed || s == GestureState::Ended;
}

// Consent from either side is enough; each callback gets its own recogniser first.
bool simultaneous(GestureRecognizer& a, GestureRecognizer& b) {
    return (a.shouldRecognizeSimultaneously && a.shouldRecognizeSimultaneously(a, b)) ||
           (b.shouldRecognizeSimultaneously && b.shouldRecognizeSimultaneously(b, a));
}
}  // namespace

bool TouchSession::mayBegin(GestureRecognizer& recognizer) const {
    // The hit view is asked here only about recognisers attached to other views.
    if (hitView_ && hitView_.get() != recognizer.view() &&
        !hitView_->gestureRecognizerShouldBegin(recognizer))
        return false;
    for (auto& other : recognizers_) {
        if (other.get() == &recognizer || !active(other->state())) continue;
        if (!simultaneous(recognizer, *other)) return false;
    }
    return true;
}

bool TouchSession::recognizedByAnother(const GestureRecognizer& recognizer) const {
    return std::any_of(recognizers_.begin(), recognizers_.end(), [&](const auto& other) {
        return other.get() != &recognizer && active(other->state());
    });
}

void TouchSession::claim(GestureRecognizer& by) {
    cancelViewTouches();
    for (auto& other : std::vector(recognizers_)) {
        // Recognisers that already left Possible are not touched.
        if (other.get() != &by && other->state() == GestureState::Possible) other->touchesCancelled();
    }
}

void TouchSession::cancelViewTouches() {
    if (viewCancelled_) return;
    // Set before the call, so a nested cancel returns at once.
    viewCancelled_ = true;
    if (hitView_) hitView_->touchesCancelled();
}

}  // namespace ui
