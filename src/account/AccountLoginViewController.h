#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/core/Value.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/TextField.h"
#include "platform/ui/controls/TextFieldDelegate.h"
#include "src/common/controllers/BasicViewController.h"
#include "src/common/controllers/LoginScreen.h"
#include "src/common/net/ZPResponse.h"

// The sign-in screen, always the root of a navigation controller of its own that the login
// gates present. It signs in to the application server ("userlogin"), then to the chat service
// as "zel<userid>", and only when both have succeeded stores the record, closes itself, tells
// its delegate and posts "hadlogin". From it the user registers, resets the password or
// browses the community tab without an account ("逛一逛").
class AccountLoginViewController : public BasicViewController,
                                   public LoginScreen,
                                   public ui::TextFieldDelegate {
  public:
    std::string className() const override { return "AccountLoginViewController"; }

    // Makes the screen available to ScreenRegistry under its class name.
    static void registerScreen();

    // The chat account of a user id.
    static std::string chatAccountName(const std::string& userid);

    void setDelegate(std::weak_ptr<PRO_LoginDelegate> delegate) override { delegate_ = std::move(delegate); }
    std::shared_ptr<PRO_LoginDelegate> delegate() const { return delegate_.lock(); }

    void viewDidLoad() override;
    // Closes the screen; nobody is told.
    void back(ui::Button* sender) override;
    // "注册": the registration screen, with this screen's delegate.
    void rightBtnClicked(ui::Button* sender) override;
    // "忘记密码": the password reset.
    void forget();
    // "逛一逛": closes the screen, then the application delegate shows the community tab.
    void guangyiguang();

    // The first failed check's text; nothing when the form is valid.
    std::optional<std::string> check() const;
    // "登 录".
    void OK();
    // Logs the chat client in; the sign-in completes only when that succeeds.
    void loginChatWithUsername(const std::string& username, const std::string& password,
                               const core::Value& info);
    // Completes the sign-in with the user record.
    using BasicViewController::hadLogin;
    void hadLogin(const core::Value& info);

    // Return in the name field goes on to the password; in the password field it ends editing.
    bool textFieldShouldReturn(ui::TextField& field) override;

    // The controls (tests, the automation driver).
    ui::TextField& nameField() const { return *_textFiledName; }
    ui::TextField& passwordField() const { return *_textPass; }
    ui::Button& loginButton() const { return *_btnOK; }
    ui::Button& browseButton() const { return *_btnGuangYiGuang; }
    ui::Button& forgetButton() const { return *_btnForget; }
    ui::Button& registerButton() const { return *_btnRight; }

  private:
    void loginReplied(const std::shared_ptr<ZPResponse>& response);

    std::shared_ptr<ui::TextField> _textFiledName;
    std::shared_ptr<ui::TextField> _textPass;
    std::shared_ptr<ui::Button> _btnOK;
    std::shared_ptr<ui::Button> _btnGuangYiGuang;
    std::shared_ptr<ui::Button> _btnForget;
    std::weak_ptr<PRO_LoginDelegate> delegate_;
};
