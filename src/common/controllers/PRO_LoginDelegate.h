#pragma once

// What the sign-in screen tells the screen (or the application delegate) that asked for it.
// Both answers do nothing unless overridden.
class PRO_LoginDelegate {
  public:
    virtual ~PRO_LoginDelegate() = default;
    // After a completed sign-in (or registration).
    virtual void hadLogin() {}
    // "逛一逛": browse without an account.
    virtual void gungYiGuang() {}
};
