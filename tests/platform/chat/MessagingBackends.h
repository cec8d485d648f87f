/*
 * Puts two chat services behind the same set of members, so that one typed test body can run over
 * either. The memory services made by one backend object meet in its hub, while the XMPP services
 * meet on the shared private server, so devices that talk to each other must come from the same
 * backend object. makeDevice turns a backend and an account into a registered device, logged in
 * unless told otherwise.
 */
#pragma once

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <memory>
#include <string>

#include "platform/chat/MemoryChatService.h"
#include "platform/chat/XmppChatService.h"
#include "tests/platform/chat/ChatTestHelpers.h"
#include "tests/platform/chat/PrivateProsody.h"

namespace chattest {

// The two implementations the messaging tests run over. Each test gets accounts of its own,
// so what one test left in a server archive is not another's business.
struct MemoryBackend {
    static constexpr const char* kName = "Memory";
    std::shared_ptr<chat::MemoryChatHub> hub = std::make_shared<chat::MemoryChatHub>();
    // Counts per backend object. Names may repeat in another object, which does no harm because
    // the hub is new there too.
    int next = 0;

    std::unique_ptr<chat::StoredChatService> make() { return std::make_unique<chat::MemoryChatService>(hub); }
    chat::ChatServerConfig config() { return {}; }
    std::string freshAccount() { return account(++next); }
    bool makeGroup(const std::string& groupId, const std::vector<std::string>& accounts) {
        hub->setGroupMembers(groupId, {accounts.begin(), accounts.end()});
        return true;
    }
};

struct XmppBackend {
    static constexpr const char* kName = "Xmpp";

    std::unique_ptr<chat::StoredChatService> make() { return std::make_unique<chat::XmppChatService>(); }
    chat::ChatServerConfig config() {
        auto* server = PrivateProsody::shared();
        // Without a server this yields an empty config, and makeGroup below yields false, instead
        // of following a null pointer.
        return server ? server->config() : chat::ChatServerConfig{};
    }
    std::string freshAccount() { return PrivateProsody::freshAccount(); }
    bool makeGroup(const std::string& groupId, const std::vector<std::string>& accounts) {
        auto* server = PrivateProsody::shared();
        return server && server->makeGroup(groupId, accounts);
    }
};

// GoogleTest puts this name in place of the type's index in the suite name.
class BackendNames {
  public:
    template <typename T>
    static std::string GetName(int) {
        return T::kName;
    }
};

// One installation of the app: a service with a storage folder of its own, logged in.
struct Device {
    // Declared before the service so that it is destroyed after it: the service goes while its
    // storage folder still exists.
    QTemporaryDir folder;
    std::unique_ptr<chat::StoredChatService> service;
    std::shared_ptr<MessageLog> log = std::make_shared<MessageLog>();
    std::string account;

    chat::StoredChatService& operator*() { return *service; }
    chat::StoredChatService* operator->() { return service.get(); }
};

// The folder and the observer are set before the registration and the login, so the log hears the
// login's own catch-up. A failed login is recorded as a test failure, but the device is still
// returned.
template <typename Backend>
std::unique_ptr<Device> makeDevice(Backend& backend, const std::string& account, bool logIn = true) {
    auto device = std::make_unique<Device>();
    device->account = account;
    device->service = backend.make();
    device->service->setStorageFolder(device->folder.path().toStdString());
    device->service->addObserver(device->log);
    EXPECT_FALSE(device->service->registerApp("parents#parentsapp", "pstore", backend.config()));
    if (logIn) {
        auto outcome = loginAndWait(*device->service, account, PrivateProsody::kPassword);
        EXPECT_TRUE(outcome.finished && !outcome.error)
            << account << ": " << (outcome.error ? outcome.error->description : "no answer");
    }
    return device;
}

}  // namespace chattest
