#pragma once

#include <memory>
#include <string>

#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Label.h"
#include "src/common/controllers/BasicViewController.h"

// "安全验证": the first step of the password reset, choosing whether the code comes by SMS to the
// account's mobile number or by mail. Opened by the sign-in screen's "忘记密码" and by the me
// tab's "修改密码".
class verifyTypeSelectViewController : public BasicViewController {
  public:
    std::string className() const override { return "verifyTypeSelectViewController"; }

    // Makes the screen available to ScreenRegistry under its class name.
    static void registerScreen();

    void viewDidLoad() override;
    // By SMS.
    void btn1();
    // By mail.
    void btn2();

    // The choices (tests, the automation driver).
    ui::Label& smsLabel() const { return *_label1; }
    ui::Label& mailLabel() const { return *_label2; }
    ui::Button& smsButton() const { return *_btn1; }
    ui::Button& mailButton() const { return *_btn2; }

  private:
    void openCodeScreen(long type);

    std::shared_ptr<ui::Label> _label1;
    std::shared_ptr<ui::Label> _label2;
    std::shared_ptr<ui::Button> _btn1;
    std::shared_ptr<ui::Button> _btn2;
};
