/*
 * Moves the container by changes to its frame when the keyboard notifications arrive. lifted_
 * holds the total offset applied so far, so each showing is measured from the resting position and
 * only the difference is animated; hiding gives the whole offset back.
 */
#include "src/common/views/KeyboardLift.h"

#include <algorithm>

#include "platform/ui/view/Animation.h"
#include "platform/ui/view/Keyboard.h"

KeyboardLift::KeyboardLift(const ui::ViewPtr& container, Target target)
    : container_(container), target_(std::move(target)) {
    auto& center = core::NotificationCenter::defaultCenter();
    // The lift is owned by what it moves, so `this` lives as long as the observations.
    showing_ = center.addObserver(ui::KeyboardWillShowNotification,
                                  [this](const core::Notification& note) { keyboardWillShow(note); });
    hiding_ = center.addObserver(ui::KeyboardWillHideNotification,
                                 [this](const core::Notification& note) { keyboardWillHide(note); });
}

void KeyboardLift::keyboardWillShow(const core::Notification& note) {
    auto container = container_.lock();
    ui::View* target = target_ ? target_() : nullptr;
    // A target outside a window has no place to compare with the keyboard; any lift already made
    // stays.
    if (!container || !target || !target->window()) return;
    const ui::Rect keyboard = ui::Keyboard::rectFromValue(note.userInfo[ui::KeyboardFrameEndUserInfoKey]);
    const double duration = note.userInfo[ui::KeyboardAnimationDurationUserInfoKey].toDouble(0);
    // Where the target would stand with the container back in its place.
    const ui::Rect shown = target->convertRect(target->bounds(), nullptr);
    const double bottom = shown.maxY() + lifted_ + kMargin;
    // With the target's bottom at 500 and the keyboard's top at 460, bottom is 510 and the lift
    // 50. If the keyboard then grows to 440, the target's bottom is at 450, bottom is again 510,
    // the lift becomes 70 and the container moves by -20.
    const double wanted = std::max(0.0, bottom - keyboard.y());
    moveBy(lifted_ - wanted, duration);
    lifted_ = wanted;
}

void KeyboardLift::keyboardWillHide(const core::Notification& note) {
    if (lifted_ == 0) return;
    moveBy(lifted_, note.userInfo[ui::KeyboardAnimationDurationUserInfoKey].toDouble(0));
    lifted_ = 0;
}

// A negative delta moves up. It is added to the frame found when the block runs, leaving x and the
// size alone.
void KeyboardLift::moveBy(double delta, double duration) {
    auto container = container_.lock();
    if (!container || delta == 0) return;
    std::weak_ptr<ui::View> weak = container;
    ui::animate(duration, [weak, delta] {
        if (auto view = weak.lock()) {
            ui::Rect frame = view->frame();
            view->setFrame(ui::Rect(frame.x(), frame.y() + delta, frame.width(), frame.height()));
        }
    });
}
