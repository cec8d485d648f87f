#include "platform/ui/controllers/BackNavigation.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Log.h"
#include "platform/ui/controllers/NavigationBar.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controls/Control.h"
#include "platform/ui/view/Window.h"

namespace ui {

namespace {

LeaveQuestion leaveQuestion = nullptr;

// The first control that shows and takes touches in a bar item's view: the back button.
Control* buttonIn(View* view) {
    if (!view || view->isHidden() || !view->isUserInteractionEnabled()) return nullptr;
    if (auto* control = dynamic_cast<Control*>(view); control && control->isEnabled()) return control;
    for (const ViewPtr& sub : view->subviews())
        if (Control* found = buttonIn(sub.get())) return found;
    return nullptr;
}

// The left button of a navigation controller's bar while the bar shows.
Control* barButton(NavigationController& nav) {
    if (nav.isNavigationBarHidden()) return nullptr;
    return buttonIn(nav.navigationBar().leftView());
}

// The screen the user has just agreed to leave, while its leaving runs: the way out it takes
// may ask again (Esc presses the bar's back button, which asks too), and is not to.
const ViewController*& agreedToLeave() {
    static const ViewController* screen = nullptr;
    return screen;
}

}  // namespace

void leaveAfterAsking(const ViewController& screen, std::function<void()> leave) {
    if (!screen.hasUnsentInput() || agreedToLeave() == &screen) {
        leave();
        return;
    }
    if (!leaveQuestion) {
        // Leaving unasked would lose the input; staying is the safe side of a missing question.
        core::debugLog("no leave question is installed; the screen with unsent input stays");
        return;
    }
    leaveQuestion([leave = std::move(leave), target = screen.weak_from_this()] {
        const auto kept = target.lock();
        const ViewController* before = std::exchange(agreedToLeave(), kept.get());
        leave();
        agreedToLeave() = before;
    });
}

void setLeaveQuestion(LeaveQuestion ask) {
    leaveQuestion = ask;
}

bool goBack(Window& window) {
    ViewController* root = window.rootViewController();
    if (!root) return false;
    ViewController* front = root->frontmostViewController();
    for (ViewController* vc = front; vc; vc = vc->parentViewController()) {
        auto* nav = dynamic_cast<NavigationController*>(vc);
        const bool pushed = nav && nav->viewControllers().size() > 1;
        const bool presented = !vc->parentViewController() && vc->presentingViewController();
        if (!pushed && !presented) continue;
        auto target = vc->weakSelf<ViewController>();
        leaveAfterAsking(*front, [target, pushed] {
            auto screen = target.lock();
            if (!screen) return;
            auto* stack = dynamic_cast<NavigationController*>(screen.get());
            if (Control* back = stack ? barButton(*stack) : nullptr) {
                back->sendActions(ControlEventTouchUpInside);
            } else if (pushed) {
                stack->popViewController(true);
            } else {
                screen->dismissViewController(true);
            }
        });
        return true;
    }
    return false;
}

}  // namespace ui
