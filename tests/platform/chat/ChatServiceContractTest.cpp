// Behaviour every chat service shares, run over the in-memory service and the XMPP service
// against the private Prosody.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <memory>

#include "platform/chat/MemoryChatService.h"
#include "platform/chat/XmppChatService.h"
#include "platform/core/AppHome.h"
#include "tests/platform/chat/ChatTestHelpers.h"
#include "tests/platform/chat/PrivateProsody.h"
#include "tests/support/EventLoop.h"

namespace {

using chat::ChatError;
using chattest::loginAndWait;
using chattest::logoffAndWait;

constexpr const char* kAppKey = "parents#parentsapp";

struct MemoryBackend {
    static std::unique_ptr<chat::ChatService> make() {
        auto service = std::make_unique<chat::MemoryChatService>();
        for (int i = 1; i <= 30; ++i)
            service->addAccount(chattest::account(i), chattest::PrivateProsody::kPassword);
        return service;
    }
    static chat::ChatServerConfig config() { return {}; }
};

struct XmppBackend {
    static std::unique_ptr<chat::ChatService> make() { return std::make_unique<chat::XmppChatService>(); }
    static chat::ChatServerConfig config() {
        auto* server = chattest::PrivateProsody::shared();
        return server ? server->config() : chat::ChatServerConfig{};
    }
};

template <typename Backend>
class ChatServiceContract : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(home_.isValid());
        core::AppHome::setRoot(home_.path().toStdString());
        service_ = Backend::make();
        service_->addObserver(observer_);
        ASSERT_FALSE(service_->registerApp(kAppKey, "pstore", Backend::config()));
    }
    void TearDown() override {
        if (service_->isLoggedIn()) logoffAndWait(*service_);
    }

    chat::ChatService& service() { return *service_; }
    const std::string password = chattest::PrivateProsody::kPassword;

    QTemporaryDir home_;
    std::unique_ptr<chat::ChatService> service_;
    std::shared_ptr<chattest::RecordingObserver> observer_ = std::make_shared<chattest::RecordingObserver>();
};

using Backends = testing::Types<MemoryBackend, XmppBackend>;
class BackendNames {
  public:
    template <typename T>
    static std::string GetName(int) {
        return std::is_same_v<T, MemoryBackend> ? "Memory" : "Xmpp";
    }
};
TYPED_TEST_SUITE(ChatServiceContract, Backends, BackendNames);

TYPED_TEST(ChatServiceContract, LoginWithTheRightPasswordLogsTheAccountIn) {
    bool called = false;
    this->service().asyncLogin(chattest::account(1), this->password,
                               [&](const core::Value&, const std::optional<ChatError>&) { called = true; });
    EXPECT_FALSE(called) << "the completion must come after the call returns";
    ASSERT_TRUE(testsupport::waitUntil([&] { return called; }, testsupport::kWaitLimitMs));

    EXPECT_TRUE(this->service().isLoggedIn());
    EXPECT_EQ(this->service().loginInfo().get("username").str(), chattest::account(1));
    EXPECT_EQ(this->service().connectionState(), chat::ConnectionState::Connected);
    EXPECT_EQ(this->observer_->loginStates, std::vector<bool>{true});
}

TYPED_TEST(ChatServiceContract, BusyFromTheCallUntilTheWorkHasSettled) {
    EXPECT_FALSE(this->service().isBusy());
    bool called = false;
    this->service().asyncLogin(chattest::account(3), this->password,
                               [&](const core::Value&, const std::optional<ChatError>&) { called = true; });
    EXPECT_TRUE(this->service().isBusy()) << "a login under way is work in flight";
    // After the login a service may still fetch what it keeps (the roster, stored options).
    ASSERT_TRUE(testsupport::waitUntil([&] { return called && !this->service().isBusy(); },
                                       testsupport::kWaitLimitMs));
    EXPECT_TRUE(this->service().isLoggedIn());
}

struct RefusedLogin {
    const char* name;
    std::string account;
    std::string password;
    int code;
};

TYPED_TEST(ChatServiceContract, RefusedLoginsSayWhy) {
    const RefusedLogin cases[] = {
        {"wrong password", chattest::account(3), "WRONG0000000", ChatError::ServerRefused},
        {"empty account", "", this->password, ChatError::InvalidUsername},
        {"account with a slash", "zel/../x", this->password, ChatError::InvalidUsername},
        {"account with an address", "zel1@elsewhere", this->password, ChatError::InvalidUsername},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto outcome = loginAndWait(this->service(), c.account, c.password);
        ASSERT_TRUE(outcome.finished);
        ASSERT_TRUE(outcome.error);
        EXPECT_EQ(outcome.error->code, c.code);
        EXPECT_FALSE(outcome.error->description.empty());
        EXPECT_TRUE(outcome.info.isNull());
        EXPECT_FALSE(this->service().isLoggedIn());
    }
    EXPECT_TRUE(this->observer_->loginStates.empty());
}

TYPED_TEST(ChatServiceContract, SecondLoginWhileOneIsUnderWayIsRefusedWith1010) {
    std::optional<ChatError> first, second;
    bool firstDone = false, secondDone = false;
    this->service().asyncLogin(chattest::account(4), this->password,
                               [&](const core::Value&, const std::optional<ChatError>& e) {
                                   first = e;
                                   firstDone = true;
                               });
    this->service().asyncLogin(chattest::account(4), this->password,
                               [&](const core::Value&, const std::optional<ChatError>& e) {
                                   second = e;
                                   secondDone = true;
                               });
    ASSERT_TRUE(testsupport::waitUntil([&] { return firstDone && secondDone; }, testsupport::kWaitLimitMs));
    ASSERT_TRUE(second);
    EXPECT_EQ(second->code, ChatError::LoginInProgress);
    EXPECT_FALSE(first) << first->description;
    EXPECT_TRUE(this->service().isLoggedIn());
}

TYPED_TEST(ChatServiceContract, LoginWhileLoggedInIsRefused) {
    ASSERT_FALSE(loginAndWait(this->service(), chattest::account(5), this->password).error);
    auto again = loginAndWait(this->service(), chattest::account(6), this->password);
    ASSERT_TRUE(again.error);
    EXPECT_EQ(again.error->code, ChatError::AlreadyLoggedIn);
    EXPECT_EQ(this->service().loginInfo().get("username").str(), chattest::account(5));
}

TYPED_TEST(ChatServiceContract, LoginBeforeRegistrationIsRefused) {
    auto fresh = TypeParam::make();
    auto outcome = loginAndWait(*fresh, chattest::account(7), this->password);
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->code, ChatError::NotRegistered);
}

TYPED_TEST(ChatServiceContract, RegistrationChecksTheApplicationKey) {
    for (const char* key : {"", "parentsapp", "#app", "org#", "a#b#c"}) {
        auto fresh = TypeParam::make();
        auto error = fresh->registerApp(key, "pstore", TypeParam::config());
        ASSERT_TRUE(error) << key;
        EXPECT_EQ(error->code, ChatError::InvalidAppKey) << key;
        EXPECT_FALSE(fresh->isRegistered());
    }
    EXPECT_EQ(this->service().appKey(), kAppKey);
    EXPECT_EQ(this->service().apnsCertName(), "pstore");
}

TYPED_TEST(ChatServiceContract, LogoffEndsTheSessionAndTellsObservers) {
    ASSERT_FALSE(loginAndWait(this->service(), chattest::account(8), this->password).error);
    EXPECT_FALSE(logoffAndWait(this->service()));
    EXPECT_FALSE(this->service().isLoggedIn());
    EXPECT_TRUE(this->service().loginInfo().isNull());
    EXPECT_EQ(this->service().totalUnreadMessagesCount(), 0u);
    EXPECT_EQ(this->observer_->loginStates, (std::vector<bool>{true, false}));
    EXPECT_FALSE(this->observer_->lastReason);
    // The account can log in again afterwards.
    EXPECT_FALSE(loginAndWait(this->service(), chattest::account(8), this->password).error);
}

TYPED_TEST(ChatServiceContract, LogoffUnbindsTheDeviceTokenOnlyWhenAsked) {
    this->service().registerDeviceToken("token-1");
    ASSERT_FALSE(loginAndWait(this->service(), chattest::account(9), this->password).error);
    ASSERT_FALSE(logoffAndWait(this->service(), false));
    EXPECT_EQ(this->service().deviceToken(), "token-1");
    ASSERT_FALSE(loginAndWait(this->service(), chattest::account(9), this->password).error);
    ASSERT_FALSE(logoffAndWait(this->service(), true));
    EXPECT_EQ(this->service().deviceToken(), "");
}

TYPED_TEST(ChatServiceContract, StartUpHandOffsAreKept) {
    this->service().setIsAutoFetchBuddyList(true);
    this->service().applicationDidFinishLaunching(core::Value::dictionary({{"origin", "push"}}));
    EXPECT_TRUE(this->service().isAutoFetchBuddyList());
    EXPECT_EQ(this->service().launchOptions().get("origin").str(), "push");
    this->service().registerDeviceToken("t");
    this->service().didFailToRegisterForRemoteNotifications("no push here");
    EXPECT_EQ(this->service().deviceToken(), "");
}

TYPED_TEST(ChatServiceContract, PushOptionsUpdateIsReadBack) {
    ASSERT_FALSE(loginAndWait(this->service(), chattest::account(10), this->password).error);
    chat::PushOptions quiet;
    quiet.noDisturbStatus = chat::PushOptions::AllDay;
    quiet.nickname = "王小明";
    ASSERT_FALSE(chattest::updatePushOptionsAndWait(this->service(), quiet));
    EXPECT_EQ(this->service().pushOptions(), quiet);

    bool fetched = false;
    chat::PushOptions read;
    this->service().asyncFetchPushOptions([&](const chat::PushOptions& o, const std::optional<ChatError>& e) {
        EXPECT_FALSE(e);
        read = o;
        fetched = true;
    });
    ASSERT_TRUE(testsupport::waitUntil([&] { return fetched; }, testsupport::kWaitLimitMs));
    EXPECT_EQ(read, quiet);
    // Back to reminders on.
    quiet.noDisturbStatus = chat::PushOptions::Off;
    ASSERT_FALSE(chattest::updatePushOptionsAndWait(this->service(), quiet));
    EXPECT_EQ(this->service().pushOptions().noDisturbStatus, chat::PushOptions::Off);
}

TYPED_TEST(ChatServiceContract, AccountOperationsNeedALogin) {
    auto update = chattest::updatePushOptionsAndWait(this->service(), {});
    ASSERT_TRUE(update);
    EXPECT_EQ(update->code, ChatError::NotLoggedIn);

    std::optional<ChatError> buddiesError;
    bool done = false;
    this->service().asyncFetchBuddyList(
        [&](const std::vector<chat::BuddyEntry>&, const std::optional<ChatError>& e) {
            buddiesError = e;
            done = true;
        });
    ASSERT_TRUE(testsupport::waitUntil([&] { return done; }));
    ASSERT_TRUE(buddiesError);
    EXPECT_EQ(buddiesError->code, ChatError::NotLoggedIn);
    EXPECT_EQ(this->service().totalUnreadMessagesCount(), 0u);
}

TYPED_TEST(ChatServiceContract, AutoLoginFlagIsKept) {
    EXPECT_FALSE(this->service().isAutoLoginEnabled());
    this->service().setIsAutoLoginEnabled(true);
    EXPECT_TRUE(this->service().isAutoLoginEnabled());
}

TYPED_TEST(ChatServiceContract, ObserversAreHeldWeakly) {
    int told = 0;
    struct Counting : chat::ChatObserver {
        int* told;
        explicit Counting(int* t) : told(t) {}
        void didLoginStateChange(bool, const std::optional<ChatError>&) override { ++*told; }
    };
    auto gone = std::make_shared<Counting>(&told);
    auto kept = std::make_shared<Counting>(&told);
    this->service().addObserver(gone);
    this->service().addObserver(kept);
    this->service().addObserver(kept);  // once is enough
    gone.reset();
    ASSERT_FALSE(loginAndWait(this->service(), chattest::account(11), this->password).error);
    EXPECT_EQ(told, 1);
    this->service().removeObserver(kept.get());
    ASSERT_FALSE(logoffAndWait(this->service()));
    EXPECT_EQ(told, 1);
}

TEST(ChatServiceShared, InstalledServiceIsTheSharedOne) {
    auto service = std::make_unique<chat::MemoryChatService>();
    auto* raw = service.get();
    chat::ChatService::install(std::move(service));
    EXPECT_EQ(&chat::ChatService::shared(), raw);
    chat::ChatService::install(nullptr);
    EXPECT_NE(dynamic_cast<chat::XmppChatService*>(&chat::ChatService::shared()), nullptr);
    chat::ChatService::install(nullptr);
}

}  // namespace
