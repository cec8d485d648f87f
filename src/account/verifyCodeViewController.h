#pragma once

#include <memory>
#include <string>

#include "platform/core/Scheduler.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/TextField.h"
#include "platform/ui/view/ShownTimer.h"
#include "src/common/controllers/BasicViewController.h"
#include "src/common/net/ZPResponse.h"

// "填写验证码": the user types the account's mobile number or mail address, asks the server for a
// code ("getcaptcha") and types it; the typed code is compared here with the one the server sent,
// and a match opens the new-password screen.
class verifyCodeViewController : public BasicViewController {
  public:
    static constexpr long kCountdownSeconds = 60;

    std::string className() const override { return "verifyCodeViewController"; }

    // 0: by mobile number (SMS); 1: by mail address.
    long type = 0;
    // Handed on to the password screen.
    bool isModifyPassword = false;
    // Set by openers that know them; this screen does not read them.
    std::string tel;
    std::string code;

    void viewDidLoad() override;
    // "获取验证码": checks the number or address, asks for a code and starts the countdown.
    void getCode();
    // The 60-second countdown during which the button takes no touches. It ticks only while
    // the button shows and reads the time from the clock, so it is right again when it shows.
    void startTimer();
    void timeFireMethod();
    // "下一步".
    void next();

    // The controls (tests, the automation driver).
    ui::TextField& idField() const { return *_textIDs; }
    ui::TextField& codeField() const { return *_textCode; }
    ui::Button& getCodeButton() const { return *_btnGetCode; }
    ui::Button& nextButton() const { return *_btnOK; }

  private:
    void codeReplied(const std::shared_ptr<ZPResponse>& response);

    std::shared_ptr<ui::TextField> _textIDs;
    std::shared_ptr<ui::TextField> _textCode;
    std::shared_ptr<ui::Button> _btnGetCode;
    std::shared_ptr<ui::Button> _btnOK;
    // What the last "getcaptcha" reply sent; the code stays empty until one arrives.
    std::string _strCode;
    std::string _strUserName;
    std::string _strUserID;
    long long _countdownStart = 0;  // the scheduler's clock, in ms
    std::unique_ptr<ui::ShownTimer> _myTimer;
};
