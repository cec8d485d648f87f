#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/TextField.h"
#include "platform/ui/controls/TextFieldDelegate.h"
#include "src/common/controllers/BasicViewController.h"
#include "src/common/net/ZPResponse.h"

// The new password, typed twice. In modify mode ("修改密码") it is sent with the verified code
// ("updatepassword") and the stack pops to its root; in registration mode ("输入密码") the account
// is created with it ("userregister") and the user is signed in.
class restPssworldViewController : public BasicViewController, public ui::TextFieldDelegate {
  public:
    std::string className() const override { return "restPssworldViewController"; }

    bool isModifyPassword = false;
    // The verified code, the account's user id and user name, from the code screen.
    std::string code;
    std::string userId;
    std::string tel;

    void viewDidLoad() override;
    // The first failed check's text; nothing when both fields are fine.
    std::optional<std::string> isValid() const;
    // "确 定".
    void OK();

    // The controls (tests, the automation driver).
    ui::TextField& passwordField() const { return *_textPass; }
    ui::TextField& confirmField() const { return *_textConfirmPass; }
    ui::Label& hintLabel() const { return *_labelHint; }
    ui::Button& okButton() const { return *_btnOK; }

  private:
    void replied(const std::shared_ptr<ZPResponse>& response);

    std::shared_ptr<ui::TextField> _textPass;
    std::shared_ptr<ui::TextField> _textConfirmPass;
    std::shared_ptr<ui::Label> _labelHint;
    std::shared_ptr<ui::Button> _btnOK;
};
