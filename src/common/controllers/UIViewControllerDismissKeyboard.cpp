/*
 * Ties one tap recogniser to the keyboard's show and hide notifications for a screen.
 * setupForDismissKeyboard registers two observers that share the recogniser: the first attaches
 * it, the second detaches it, and a tap in between goes to tapAnywhereToDismissKeyboard. The
 * observations sit in a static table keyed by weak screen pointers, and each setup that reaches
 * the table first drops the entries of screens that are gone.
 */
#include "src/common/controllers/UIViewControllerDismissKeyboard.h"

#include <algorithm>
#include <map>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/view/Keyboard.h"
#include "platform/ui/view/TapGestureRecognizer.h"

namespace {

using ScreenKey = std::weak_ptr<ui::ViewController>;
using ObservationTable = std::map<ScreenKey, std::vector<core::Observation>, std::owner_less<ScreenKey>>;

// The keyboard observers of each screen, dropped once the screen is gone. Never destroyed, so no
// observation outlives the notification centre at exit.
ObservationTable& observations() {
    static auto* table = new ObservationTable;
    for (auto it = table->begin(); it != table->end();) {
        // owner_less orders keys by their control block, so an expired key keeps its place in the
        // map; erase returns the next entry to go on from.
        it = it->first.expired() ? table->erase(it) : std::next(it);
    }
    return *table;
}

}  // namespace

void UIViewControllerDismissKeyboard::setupForDismissKeyboard(ui::ViewController& screen) {
    ScreenKey weak = screen.weak_from_this();
    // Without this check every screen not owned by a shared_ptr would share the one empty key.
    if (weak.expired()) {
        core::debugLog("setupForDismissKeyboard needs a screen made with ViewController::create");
        return;
    }
    // Captures the screen weakly: the observers in the static table hold this recogniser, so a
    // strong pointer would keep the screen alive and its key would never expire.
    auto tap = std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
        if (auto self = weak.lock()) tapAnywhereToDismissKeyboard(*self);
    });
    auto& center = core::NotificationCenter::defaultCenter();
    auto& list = observations()[weak];
    list.push_back(
        center.addObserver(ui::KeyboardWillShowNotification, [weak, tap](const core::Notification&) {
            if (auto self = weak.lock()) {
                const auto& attached = self->view()->gestureRecognizers();
                // Moving from one field to the next shows the keyboard again without hiding it.
                if (std::find(attached.begin(), attached.end(), tap) == attached.end()) {
                    self->view()->addGestureRecognizer(tap);
                }
            }
        }));
    list.push_back(
        center.addObserver(ui::KeyboardWillHideNotification, [weak, tap](const core::Notification&) {
            if (auto self = weak.lock(); self && self->isViewLoaded())
                self->view()->removeGestureRecognizer(tap.get());
        }));
}

void UIViewControllerDismissKeyboard::tapAnywhereToDismissKeyboard(ui::ViewController& screen) {
    if (screen.isViewLoaded()) screen.view()->endEditing(true);
}
