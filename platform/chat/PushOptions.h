#pragma once

#include <string>

namespace chat {

// The account's push settings, kept per account by the service.
struct PushOptions {
    // How quiet pushes are: all day, within the hours below, or not at all (the app turns
    // message reminders on with Off and off with AllDay).
    enum NoDisturbStatus : int { AllDay = 0, Custom = 1, Off = 2 };

    int noDisturbStatus = Off;
    int noDisturbStartHour = 22;
    int noDisturbEndHour = 7;
    // The name shown in pushes of this account's messages.
    std::string nickname;

    friend bool operator==(const PushOptions&, const PushOptions&) = default;
};

}  // namespace chat
