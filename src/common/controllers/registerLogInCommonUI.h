#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/core/Value.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/TextField.h"
#include "platform/ui/view/View.h"

// The styled field and button of the account forms, and the like toggle shared by notices,
// class-space posts and topics.
class registerLogInCommonUI {
  public:
    // The like toggle. The item is the row's own dictionary ("id", "status": "0" not liked,
    // "assist": the count); the operation is "assisttopic", "assistnotice" or
    // "assistclassspace". The server decides the new state; its reply's "status" is mirrored
    // into the item and the button, and the count moves by one only when that state differs
    // from the item's state before the reply. A failed request changes nothing. `done` runs
    // after a change (a reused cell shows its own row again).
    static void zanBtnClicked(std::shared_ptr<ui::Button> button, core::Value data, const std::string& netArg,
                              std::function<void()> done = {});
    // "zan" when the dictionary's "status" is "0", else "zan_black".
    static void setZanBtnImage(const core::Value& data, ui::Button& button);

    // The form field: placeholder, 15 points of blank left inset, rounded grey border; the
    // caller sets the frame, keyboard, secure entry and delegate.
    static std::shared_ptr<ui::TextField> createTextfield(ui::View* superview,
                                                          const std::string& placeholder);
    // The green form button with the title; the caller sets the frame and the action.
    static std::shared_ptr<ui::Button> createBtnWithText(ui::View* superview, const std::string& title);

    // The form key that carries the item's "id" for a like operation; "" for any other.
    static std::string likeFormKey(const std::string& netArg);
};
