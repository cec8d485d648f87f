#pragma once

#include <functional>
#include <memory>

#include "platform/core/NotificationCenter.h"
#include "platform/ui/view/View.h"

// Keeps what is being typed into above the keyboard: while the keyboard shows, the container
// moves up just as far as the keyboard's frame (from its notifications) would cover the view
// that `target` answers (the editing field, or a fixed part of the form), and back down when the
// keyboard hides. Nothing moves when the keyboard covers nothing. Both views are held weakly;
// the observations end with the lift.
//
//   lift_ = std::make_unique<KeyboardLift>(panel, [weak] { ... return the field being edited; });
class KeyboardLift {
  public:
    using Target = std::function<ui::View*()>;
    // Room kept between the target and the keyboard.
    static constexpr double kMargin = 10;

    KeyboardLift(const ui::ViewPtr& container, Target target);

    // How far the container is moved up now.
    double lifted() const { return lifted_; }

  private:
    void keyboardWillShow(const core::Notification& note);
    void keyboardWillHide(const core::Notification& note);
    void moveBy(double delta, double duration);

    std::weak_ptr<ui::View> container_;
    Target target_;
    double lifted_ = 0;
    core::Observation showing_;
    core::Observation hiding_;
};
