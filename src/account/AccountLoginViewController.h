#pragma once

#include <memory>
#include <string>

#include "src/common/controllers/BasicViewController.h"
#include "src/common/controllers/LoginScreen.h"

// The sign-in screen that the login gates present, wrapped in its own navigation controller.
// For now it shows its title only; its back button dismisses it.
class AccountLoginViewController : public BasicViewController, public LoginScreen {
  public:
    std::string className() const override { return "AccountLoginViewController"; }

    // Makes the screen available to ScreenRegistry under its class name.
    static void registerScreen();

    void setDelegate(std::weak_ptr<PRO_LoginDelegate> delegate) override { delegate_ = std::move(delegate); }
    std::shared_ptr<PRO_LoginDelegate> delegate() const { return delegate_.lock(); }

    void viewDidLoad() override;
    void back(ui::Button* sender) override;

  private:
    std::weak_ptr<PRO_LoginDelegate> delegate_;
};
