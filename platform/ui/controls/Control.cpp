/*
 * Turns touches into state flags and control events, and runs the actions registered for those
 * events. A touch down decides whether the whole touch is tracked here or passed on to View, and
 * the later touch methods follow that decision. The flags are updated before the event is sent, so
 * an action sees the new state. Changes of enabled, selected or highlighted also reach subclasses
 * through stateDidChange.
 */
#include "platform/ui/controls/Control.h"

#include "platform/ui/view/TapGestureRecognizer.h"

namespace ui {

Control::Control() = default;
Control::Control(Rect frame) : View(frame) {}

void Control::addAction(unsigned events, Action action) {
    // Calling an empty std::function throws, so none may enter the list that sendActions runs.
    if (action && events) actions_.push_back({events, std::move(action)});
}

void Control::removeTargets(unsigned events) {
    std::erase_if(actions_, [&](Entry& e) {
        // Only the given bits are cleared: an action for touch down and touch up inside (0x41)
        // stays for touch down (0x01) after 0x40 is removed.
        e.events &= ~events;
        return e.events == 0;
    });
}

bool Control::hasActions(unsigned events) const {
    for (const auto& e : actions_)
        if (e.events & events) return true;
    return false;
}

void Control::sendActions(unsigned events) {
    // An action may remove this control or change the list.
    ViewPtr keep = weak_from_this().lock();
    // The copied list still runs in full if an action removes others, and an action added
    // meanwhile waits for the next event. An entry matching several of the bits runs once.
    std::vector<Action> due;
    for (const auto& e : actions_)
        if (e.events & events) due.push_back(e.action);
    for (auto& a : due) a(*this);
}

void Control::setEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    // Disabling in mid-touch ends the tracking without a cancel event. The highlight is cleared
    // directly so that stateDidChange runs once, with both changes made.
    if (!enabled) {
        highlighted_ = false;
        tracking_ = false;
    }
    setNeedsDisplay();
    stateDidChange();
}

void Control::setSelected(bool selected) {
    if (selected == selected_) return;
    selected_ = selected;
    setNeedsDisplay();
    stateDidChange();
}

void Control::setHighlighted(bool highlighted) {
    if (highlighted == highlighted_) return;
    highlighted_ = highlighted;
    setNeedsDisplay();
    stateDidChange();
}

unsigned Control::state() const {
    unsigned s = ControlStateNormal;
    if (highlighted_) s |= ControlStateHighlighted;
    if (!enabled_) s |= ControlStateDisabled;
    if (selected_) s |= ControlStateSelected;
    return s;
}

void Control::setContentHorizontalAlignment(ContentHorizontalAlignment a) {
    hAlign_ = a;
    setNeedsLayout();
}

void Control::setContentVerticalAlignment(ContentVerticalAlignment a) {
    vAlign_ = a;
    setNeedsLayout();
}

bool Control::isInsideTrackingArea(Point p) const {
    // Negative insets grow the rectangle: with an allowance of 70, a 100x40 control tracks over
    // 240x180.
    return bounds().insetBy(-allowance_, -allowance_).contains(p);
}

// A disabled control passes its touches up the responder chain, as the phone does.
void Control::touchesBegan(Point p) {
    // Fixed for the whole touch, so its end goes where its start went even if the control is
    // enabled or disabled in between.
    forwarding_ = !enabled_;
    if (forwarding_) return View::touchesBegan(p);
    tracking_ = true;
    touchInside_ = true;
    setHighlighted(true);
    sendActions(ControlEventTouchDown);
}

void Control::touchesMoved(Point p) {
    if (forwarding_) return View::touchesMoved(p);
    if (!tracking_) return;
    bool inside = isInsideTrackingArea(p);
    // On a crossing, enter or exit is sent first, then the inside or outside drag that every
    // tracked move sends.
    if (inside != touchInside_) {
        touchInside_ = inside;
        setHighlighted(inside);
        sendActions(inside ? ControlEventTouchDragEnter : ControlEventTouchDragExit);
    }
    sendActions(inside ? ControlEventTouchDragInside : ControlEventTouchDragOutside);
}

void Control::touchesEnded(Point p) {
    if (forwarding_) return View::touchesEnded(p);
    if (!tracking_) return;
    // Cleared before the actions run, so they find the touch finished and a cancelTracking from
    // one of them does nothing.
    tracking_ = false;
    bool inside = isInsideTrackingArea(p);
    touchInside_ = false;
    setHighlighted(false);
    sendActions(inside ? ControlEventTouchUpInside : ControlEventTouchUpOutside);
}

void Control::cancelTracking() {
    if (!tracking_) return;
    tracking_ = false;
    touchInside_ = false;
    setHighlighted(false);
}

void Control::touchesCancelled() {
    if (forwarding_) return View::touchesCancelled();
    if (!tracking_) return;
    cancelTracking();
    sendActions(ControlEventTouchCancel);
}

bool Control::gestureRecognizerShouldBegin(const GestureRecognizer& recognizer) const {
    if (!enabled_) return true;
    // The cast gives null for other kinds of recogniser, so those and multiple taps may begin.
    auto* tap = dynamic_cast<const TapGestureRecognizer*>(&recognizer);
    return !(tap && tap->numberOfTapsRequired() == 1);
}

}  // namespace ui
