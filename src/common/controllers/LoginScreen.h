#pragma once

#include <memory>

#include "src/common/controllers/PRO_LoginDelegate.h"

// The side of the sign-in screen that the login gates use: they make it by its class name and
// hand it the asking screen as its (weakly held) delegate.
class LoginScreen {
  public:
    virtual ~LoginScreen() = default;
    virtual void setDelegate(std::weak_ptr<PRO_LoginDelegate> delegate) = 0;
};
