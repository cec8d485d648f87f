#pragma once

#include "tests/src/common/controllers/ScreenFixture.h"

// The shared screen fixture with the screens the me tab opens registered (stand-ins for those of
// other modules).
class ProfileFixture : public ScreenFixture {
  protected:
    // A parent's record as the server sends it at sign-in.
    static core::Value parentRecord();

    void SetUp() override;

    static void logIn(const core::Value& record = parentRecord());
};
