#pragma once

#include <functional>
#include <type_traits>
#include <vector>

#include "platform/ui/view/View.h"

namespace ui {

// Events a control reports, combinable.
enum ControlEvent : unsigned {
    ControlEventTouchDown = 1 << 0,
    ControlEventTouchDownRepeat = 1 << 1,
    ControlEventTouchDragInside = 1 << 2,
    ControlEventTouchDragOutside = 1 << 3,
    ControlEventTouchDragEnter = 1 << 4,
    ControlEventTouchDragExit = 1 << 5,
    ControlEventTouchUpInside = 1 << 6,
    ControlEventTouchUpOutside = 1 << 7,
    ControlEventTouchCancel = 1 << 8,
    ControlEventValueChanged = 1 << 12,
    ControlEventEditingDidBegin = 1 << 16,
    ControlEventEditingChanged = 1 << 17,
    ControlEventEditingDidEnd = 1 << 18,
    ControlEventEditingDidEndOnExit = 1 << 19,
    ControlEventAllTouchEvents = 0x00000FFF,
    ControlEventAllEvents = 0xFFFFFFFF,
};

// States, combinable; Normal is none of them.
enum ControlState : unsigned {
    ControlStateNormal = 0,
    ControlStateHighlighted = 1 << 0,
    ControlStateDisabled = 1 << 1,
    ControlStateSelected = 1 << 2,
};

enum class ContentHorizontalAlignment { Center, Left, Right, Fill };
enum class ContentVerticalAlignment { Center, Top, Bottom, Fill };

namespace detail {
template <typename T>
struct CallableArg;
template <typename C, typename R, typename A>
struct CallableArg<R (C::*)(A) const> {
    using type = A;
};
template <typename C, typename R, typename A>
struct CallableArg<R (C::*)(A)> {
    using type = A;
};
}  // namespace detail

// Base of buttons, switches and text fields: enabled, selected and highlighted states, touch
// tracking, and actions by event.
//
// Touch rules: a touch down highlights the control and sends touch-down; while the touch moves
// the control counts as "inside" within its bounds grown by 70 points on every side (the
// phone's allowance for a finger), sending drag-enter/drag-exit as that changes; touch up inside
// that area sends touch-up-inside, elsewhere touch-up-outside. A touch that a gesture takes
// over is cancelled: the highlight goes and touch-cancel is sent, so that whatever touch-down
// began ends there. A disabled control hands its touches to the next responder.
class Control : public View {
  public:
    using Action = std::function<void(Control&)>;

    Control();
    explicit Control(Rect frame);
    std::string className() const override { return "Control"; }
    bool keepsDragsBegunOnIt() const override { return true; }

    static constexpr double kTouchSlop = 70;
    // How far outside its bounds a touch still counts as inside (kTouchSlop unless set); a
    // control that must say where the pointer is (a hold-to-talk button) sets 0.
    double touchAllowance() const { return allowance_; }
    void setTouchAllowance(double points) { allowance_ = points; }

    // The action receives the control as its own type when the callable asks for it:
    // addTarget(ControlEventTouchUpInside, [](Button& b) { ... }).
    template <typename F>
    void addTarget(unsigned events, F&& action) {
        using Fn = std::decay_t<F>;
        if constexpr (std::is_invocable_v<Fn&, Control&>) {
            addAction(events, Action(std::forward<F>(action)));
        } else if constexpr (std::is_invocable_v<Fn&>) {
            addAction(events, [a = Fn(std::forward<F>(action))](Control&) mutable { a(); });
        } else {
            using Arg = typename detail::CallableArg<decltype(&Fn::operator())>::type;
            using Sub = std::remove_cvref_t<Arg>;
            addAction(events, [a = Fn(std::forward<F>(action))](Control& c) mutable {
                if (auto* sub = dynamic_cast<Sub*>(&c)) a(*sub);
            });
        }
    }
    void addAction(unsigned events, Action action);
    // Drops every action for those events.
    void removeTargets(unsigned events);
    bool hasActions(unsigned events) const;
    // Runs the actions registered for any of the events, in the order they were added.
    void sendActions(unsigned events);

    bool isEnabled() const { return enabled_; }
    virtual void setEnabled(bool enabled);
    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected);
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted);
    unsigned state() const;
    bool isTracking() const { return tracking_; }
    // Lets go of the touch being tracked without an event: the highlight goes and the rest of
    // the touch does nothing here (what its touch-down began could not go on).
    void cancelTracking();
    bool isTouchInside() const { return touchInside_; }

    ContentHorizontalAlignment contentHorizontalAlignment() const { return hAlign_; }
    void setContentHorizontalAlignment(ContentHorizontalAlignment a);
    ContentVerticalAlignment contentVerticalAlignment() const { return vAlign_; }
    void setContentVerticalAlignment(ContentVerticalAlignment a);

    void touchesBegan(Point p) override;
    void touchesMoved(Point p) override;
    void touchesEnded(Point p) override;
    void touchesCancelled() override;
    // A single tap of an ancestor's recogniser does not take a tap on a control.
    bool gestureRecognizerShouldBegin(const GestureRecognizer& recognizer) const override;

    bool automationSelected() const override { return selected_; }
    bool automationEnabled() const override { return enabled_; }
    bool automationHighlighted() const override { return highlighted_; }

  protected:
    // Called when the state changes (to refresh what is shown).
    virtual void stateDidChange() {}
    bool isInsideTrackingArea(Point p) const;

  private:
    struct Entry {
        unsigned events;
        Action action;
    };
    std::vector<Entry> actions_;
    bool enabled_ = true;
    bool selected_ = false;
    bool highlighted_ = false;
    bool tracking_ = false;
    bool touchInside_ = false;
    bool forwarding_ = false;
    double allowance_ = kTouchSlop;
    ContentHorizontalAlignment hAlign_ = ContentHorizontalAlignment::Center;
    ContentVerticalAlignment vAlign_ = ContentVerticalAlignment::Center;
};

}  // namespace ui
