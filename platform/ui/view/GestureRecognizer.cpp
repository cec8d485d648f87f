/*
 * Holds the state machine that concrete recognisers drive: touches that begin, move or end only
 * update the stored points here, and subclasses call setState to move on. The touch session is
 * held weakly and locked at each use, so questions asked outside a touch answer null or false.
 */
#include "platform/ui/view/GestureRecognizer.h"

#include "platform/ui/view/TouchSession.h"
#include "platform/ui/view/View.h"

namespace ui {

GestureRecognizer::GestureRecognizer(Action action) {
    if (action) actions_.push_back(std::move(action));
}

GestureRecognizer::~GestureRecognizer() = default;

void GestureRecognizer::addTarget(Action action) {
    if (action) actions_.push_back(std::move(action));
}

// Disabling in mid-gesture tells the actions through Cancelled. A recogniser still in Possible
// keeps that state, but setState refuses to let it begin.
void GestureRecognizer::setEnabled(bool enabled) {
    enabled_ = enabled;
    if (!enabled && (state_ == GestureState::Began || state_ == GestureState::Changed))
        setState(GestureState::Cancelled);
}

void GestureRecognizer::setView(View* view) {
    view_ = view;
    if (!view) reset();
}

Point GestureRecognizer::locationInView(const View* view) const {
    return view ? view->convertPointFrom(last_, nullptr) : last_;
}

View* GestureRecognizer::touchedView() const {
    auto session = session_.lock();
    return session ? session->hitView() : nullptr;
}

bool GestureRecognizer::touchTakenByAnother() const {
    auto session = session_.lock();
    return session && session->recognizedByAnother(*this);
}

void GestureRecognizer::claimTouch() {
    if (auto session = session_.lock()) session->claim(*this);
}

void GestureRecognizer::touchesBegan(Point windowPoint) {
    start_ = windowPoint;
    last_ = windowPoint;
}

void GestureRecognizer::touchesMoved(Point windowPoint) {
    last_ = windowPoint;
}
void GestureRecognizer::touchesEnded(Point windowPoint) {
    last_ = windowPoint;
}

void GestureRecognizer::touchesCancelled() {
    if (state_ == GestureState::Began || state_ == GestureState::Changed)
        setState(GestureState::Cancelled);
    else if (state_ == GestureState::Possible)
        setState(GestureState::Failed);
}

// Writes the state directly, so no action hears of it.
void GestureRecognizer::reset() {
    state_ = GestureState::Possible;
}

void GestureRecognizer::setState(GestureState state) {
    // Changed may repeat because each move reports again.
    if (state == state_ && state != GestureState::Changed) return;
    auto session = session_.lock();
    // A tap goes straight from Possible to Ended, so that step needs the same permission as Began.
    bool leavingPossible =
        state_ == GestureState::Possible && (state == GestureState::Began || state == GestureState::Ended);
    if (leavingPossible) {
        bool allowed = enabled_ && view_ && (!session || session->mayBegin(*this));
        if (allowed && shouldBegin) allowed = shouldBegin(*this);
        // A refusal is silent: callers must read state() to learn of it.
        if (!allowed) {
            state_ = GestureState::Failed;
            return;
        }
    }
    state_ = state;
    if (leavingPossible && cancelsTouches_ && session) session->cancelViewTouches();
    if (state == GestureState::Possible || state == GestureState::Failed) return;
    // An action may remove this recogniser from its view.
    auto keep = weak_from_this().lock();
    // The loop runs over a copy, since an action that adds a target would invalidate iterators
    // into actions_.
    auto actions = actions_;
    for (auto& action : actions) action(*this);
}

}  // namespace ui
