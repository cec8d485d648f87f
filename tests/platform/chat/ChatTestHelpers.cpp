#include "tests/platform/chat/ChatTestHelpers.h"

#include <algorithm>
#include <memory>

#include "tests/support/EventLoop.h"

namespace chattest {

LoginOutcome loginAndWait(chat::ChatService& service, const std::string& account,
                          const std::string& password) {
    auto outcome = std::make_shared<LoginOutcome>();
    service.asyncLogin(account, password,
                       [outcome](const core::Value& info, const std::optional<chat::ChatError>& e) {
                           outcome->finished = true;
                           outcome->info = info;
                           outcome->error = e;
                       });
    testsupport::waitUntil([&] { return outcome->finished; }, 15000);
    return *outcome;
}

std::optional<chat::ChatError> logoffAndWait(chat::ChatService& service, bool unbind) {
    auto finished = std::make_shared<bool>(false);
    auto error = std::make_shared<std::optional<chat::ChatError>>();
    service.asyncLogoff(unbind, [finished, error](const std::optional<chat::ChatError>& e) {
        *finished = true;
        *error = e;
    });
    testsupport::waitUntil([&] { return *finished; }, 15000);
    return *finished ? *error : chat::ChatError(0, "log-off never finished");
}

std::optional<chat::ChatError> updatePushOptionsAndWait(chat::ChatService& service,
                                                        const chat::PushOptions& options) {
    auto finished = std::make_shared<bool>(false);
    auto error = std::make_shared<std::optional<chat::ChatError>>();
    service.asyncUpdatePushOptions(
        options, [finished, error](const chat::PushOptions&, const std::optional<chat::ChatError>& e) {
            *finished = true;
            *error = e;
        });
    testsupport::waitUntil([&] { return *finished; }, 15000);
    return *finished ? *error : chat::ChatError(0, "the update never finished");
}

bool hasBuddy(const std::vector<chat::BuddyEntry>& buddies, const std::string& username) {
    return std::any_of(buddies.begin(), buddies.end(), [&](const auto& b) { return b.username == username; });
}

}  // namespace chattest
