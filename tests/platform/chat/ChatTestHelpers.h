#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/chat/ChatService.h"
#include "platform/chat/Message.h"
#include "tests/support/EventLoop.h"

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

// Records what the service tells its observers about messages.
class MessageLog : public chat::ChatObserver {
  public:
    struct SendResult {
        chat::Message message;
        std::optional<chat::ChatError> error;
    };

    void didReceiveMessage(const chat::Message& m) override { received.push_back(m); }
    void didReceiveCommandMessage(const chat::Message& m) override { commands.push_back(m); }
    void willReceiveOfflineMessages() override { ++catchUpsStarted; }
    void didReceiveOfflineMessages(const std::vector<chat::Message>& batch) override {
        offline.insert(offline.end(), batch.begin(), batch.end());
    }
    void didFinishReceivingOfflineMessages() override { ++catchUpsFinished; }
    void didSendMessage(const chat::Message& m, const std::optional<chat::ChatError>& e) override {
        sendResults.push_back({m, e});
    }
    void didMessageAttachmentsStatusChanged(const chat::Message& m,
                                            const std::optional<chat::ChatError>& e) override {
        attachmentChanges.push_back({m, e});
    }
    void didUnreadMessagesCountChanged() override { ++unreadChanges; }
    void didFailToStoreMessages(const chat::ChatError&) override { ++storageFull; }
    void didUpdateGroupList(const std::vector<chat::ChatGroup>& g,
                            const std::optional<chat::ChatError>&) override {
        groups = g;
        ++groupUpdates;
    }
    void didLeaveGroup(const std::string& id, const std::optional<chat::ChatError>&) override {
        left.push_back(id);
    }

    // The last result for the message, when there is one.
    const SendResult* resultFor(const std::string& messageId) const;
    // Every message received live or while catching up, and commands.
    std::vector<chat::Message> arrivals() const;
    const chat::Message* arrivalWith(const std::string& messageId) const;

    std::vector<chat::Message> received, commands, offline;
    int catchUpsStarted = 0, catchUpsFinished = 0, unreadChanges = 0, groupUpdates = 0, storageFull = 0;
    std::vector<SendResult> sendResults, attachmentChanges;
    std::vector<chat::ChatGroup> groups;
    std::vector<std::string> left;
};

// Waits for the message's send result; nothing when none came.
std::optional<MessageLog::SendResult> waitForSendResult(const MessageLog& log, const std::string& messageId,
                                                        int timeoutMs = testsupport::kWaitLimitMs);
// Waits until the message with that id has arrived (live, caught up or as a command).
std::optional<chat::Message> waitForArrival(const MessageLog& log, const std::string& messageId,
                                            int timeoutMs = testsupport::kWaitLimitMs);
std::optional<chat::ChatError> joinGroupAndWait(chat::ChatService& service, const std::string& groupId);
// Fetches the attachment (or thumbnail) and waits for the completion.
std::pair<chat::Message, std::optional<chat::ChatError>> fetchAndWait(chat::ChatService& service,
                                                                      const std::string& messageId,
                                                                      bool thumbnail = false);

// Test files: a picture of the size (JPEG or PNG by the extension), bytes that differ by seed.
void writePicture(const std::string& path, int width, int height);
void writeBytes(const std::string& path, std::size_t size, unsigned seed);
std::string readFile(const std::string& path);

}  // namespace chattest
