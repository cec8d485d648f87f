#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/TextField.h"
#include "src/common/controllers/BasicViewController.h"
#include "src/common/net/ZPResponse.h"

// Registration ("注 册"), pushed by the sign-in screen. A new parent account is created with
// "userregister"; on success the user is signed in to the application (not to the chat) and the
// whole sign-in stack closes.
class AccountRegistViewController : public BasicViewController {
  public:
    std::string className() const override { return "AccountRegistViewController"; }

    // The sign-in screen's delegate, handed on; told hadLogin after a registration.
    void setDelegate(std::weak_ptr<PRO_LoginDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<PRO_LoginDelegate> delegate() const { return delegate_.lock(); }

    void viewDidLoad() override;

    // The first failed check's text; nothing when the form is valid.
    std::optional<std::string> check() const;
    // "确 定".
    void OK();

    // The controls (tests, the automation driver).
    ui::TextField& nameField() const { return *_textFiledName; }
    ui::TextField& passwordField() const { return *_textPass; }
    ui::TextField& confirmField() const { return *_textConformPass; }
    ui::Label& hintLabel() const { return *_labelText; }
    ui::Button& okButton() const { return *_btnOK; }

  private:
    void registerReplied(const std::shared_ptr<ZPResponse>& response);

    std::shared_ptr<ui::TextField> _textFiledName;
    std::shared_ptr<ui::TextField> _textPass;
    std::shared_ptr<ui::TextField> _textConformPass;
    std::shared_ptr<ui::Label> _labelText;
    std::shared_ptr<ui::Button> _btnOK;
    std::weak_ptr<PRO_LoginDelegate> delegate_;
};
