#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/base/Geometry.h"

namespace ui {

class View;
class TouchSession;

enum class GestureState { Possible, Began, Changed, Ended, Cancelled, Failed };

// Base of the gesture recognisers. The window feeds it the touches of the views it is attached
// to (and their subviews) in window coordinates before the hit view gets them. A recogniser
// that recognises (a tap ends, a pan or long press begins) cancels the hit view's touches
// unless cancelsTouchesInView is off.
class GestureRecognizer : public std::enable_shared_from_this<GestureRecognizer> {
  public:
    using Action = std::function<void(GestureRecognizer&)>;

    explicit GestureRecognizer(Action action = {});
    virtual ~GestureRecognizer();
    GestureRecognizer(const GestureRecognizer&) = delete;
    GestureRecognizer& operator=(const GestureRecognizer&) = delete;

    virtual std::string className() const { return "GestureRecognizer"; }

    void addTarget(Action action);
    GestureState state() const { return state_; }
    View* view() const { return view_; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool cancelsTouchesInView() const { return cancelsTouches_; }
    void setCancelsTouchesInView(bool v) { cancelsTouches_ = v; }
    long tag() const { return tag_; }
    void setTag(long tag) { tag_ = tag; }

    // Where the touch is now (the last touch seen), in a view's coordinates (null: the window).
    Point locationInView(const View* view) const;
    // The view the current touch went down on; null outside a touch.
    View* touchedView() const;
    // Some other recogniser of the current touch has recognised it (began, changed or ended).
    bool touchTakenByAnother() const;

    // Delegate hooks; an empty one counts as "yes" (for shouldRecognizeSimultaneously: "no").
    std::function<bool(GestureRecognizer&)> shouldBegin;
    std::function<bool(GestureRecognizer&, GestureRecognizer& other)> shouldRecognizeSimultaneously;
    std::function<bool(GestureRecognizer&, Point windowPoint)> shouldReceiveTouch;

    // Fed by the window, in window coordinates.
    virtual void touchesBegan(Point windowPoint);
    virtual void touchesMoved(Point windowPoint);
    virtual void touchesEnded(Point windowPoint);
    virtual void touchesCancelled();
    // Back to the possible state before a new touch, after a final state.
    virtual void reset();

    // Set by View::addGestureRecognizer.
    void setView(View* view);
    void setSession(std::weak_ptr<TouchSession> session) { session_ = std::move(session); }

  protected:
    // Moves to a state. Leaving the possible state asks the session, the hit view and
    // shouldBegin; a refused begin ends in Failed. The actions run for every state but
    // Possible and Failed.
    void setState(GestureState state);
    Point startLocation() const { return start_; }
    // Takes the whole touch: the touched view and the other recognisers get no more of it (a
    // touch that stops a gliding list is no tap on what lies under it).
    void claimTouch();

  private:
    std::vector<Action> actions_;
    View* view_ = nullptr;
    std::weak_ptr<TouchSession> session_;
    GestureState state_ = GestureState::Possible;
    Point last_;
    Point start_;
    bool enabled_ = true;
    bool cancelsTouches_ = true;
    long tag_ = 0;
};

using GestureRecognizerPtr = std::shared_ptr<GestureRecognizer>;

}  // namespace ui
