#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/chat/ChatService.h"

namespace chattest {

struct LoginOutcome {
    bool finished = false;
    core::Value info;
    std::optional<chat::ChatError> error;
};

// Logs in and waits for the completion (a failed wait leaves finished false).
LoginOutcome loginAndWait(chat::ChatService& service, const std::string& account,
                          const std::string& password);
// Logs off and waits; answers the completion's error.
std::optional<chat::ChatError> logoffAndWait(chat::ChatService& service, bool unbind = false);
std::optional<chat::ChatError> updatePushOptionsAndWait(chat::ChatService& service,
                                                        const chat::PushOptions& options);

// Records what the service tells its observers.
class RecordingObserver : public chat::ChatObserver {
  public:
    void didLoginStateChange(bool loggedIn, const std::optional<chat::ChatError>& reason) override {
        loginStates.push_back(loggedIn);
        lastReason = reason;
    }
    void didConnectionStateChange(chat::ConnectionState state) override { connectionStates.push_back(state); }
    void didAutoLogin(const core::Value& info, const std::optional<chat::ChatError>& error) override {
        ++autoLogins;
        autoLoginInfo = info;
        autoLoginError = error;
    }
    void didUpdateBuddyList(const std::vector<chat::BuddyEntry>& buddies) override {
        ++buddyUpdates;
        lastBuddies = buddies;
    }

    std::vector<bool> loginStates;
    std::optional<chat::ChatError> lastReason;
    std::vector<chat::ConnectionState> connectionStates;
    int autoLogins = 0;
    core::Value autoLoginInfo;
    std::optional<chat::ChatError> autoLoginError;
    int buddyUpdates = 0;
    std::vector<chat::BuddyEntry> lastBuddies;
};

// True when the list holds a buddy of that account name.
bool hasBuddy(const std::vector<chat::BuddyEntry>& buddies, const std::string& username);

}  // namespace chattest
