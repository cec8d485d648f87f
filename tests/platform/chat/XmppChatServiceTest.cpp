// The XMPP service against the private Prosody, and against servers that are down or mute.
#include <gtest/gtest.h>

#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <memory>

#include "platform/chat/ChatSessionFile.h"
#include "platform/chat/ChatStore.h"
#include "platform/chat/XmppChatService.h"
#include "platform/chat/XmppClient.h"
#include "platform/chat/XmppPayloads.h"
#include "platform/core/AppHome.h"
#include "tests/platform/chat/ChatTestHelpers.h"
#include "tests/platform/chat/PrivateProsody.h"
#include "tests/support/EventLoop.h"

namespace {

using chat::ChatError;
using chat::ChatServerConfig;
using chat::ConnectionState;
using chat::XmppChatService;
using chattest::account;
using chattest::loginAndWait;
using chattest::logoffAndWait;
using chattest::PrivateProsody;

class XmppChatServiceTest : public testing::Test {
  protected:
    void SetUp() override {
        server_ = PrivateProsody::shared();
        ASSERT_NE(server_, nullptr);
        newHome();
    }

    // A fresh app home: as another installation, or the same one after a reinstall.
    void newHome() {
        homes_.push_back(std::make_unique<QTemporaryDir>());
        core::AppHome::setRoot(homes_.back()->path().toStdString());
    }

    std::unique_ptr<XmppChatService> makeService(
        const ChatServerConfig& config, std::shared_ptr<chattest::RecordingObserver> observer = nullptr) {
        auto service = std::make_unique<XmppChatService>();
        if (observer) service->addObserver(observer);
        EXPECT_FALSE(service->registerApp("parents#parentsapp", "pstore", config));
        return service;
    }
    std::unique_ptr<XmppChatService> makeService(
        std::shared_ptr<chattest::RecordingObserver> observer = nullptr) {
        return makeService(server_->config(), std::move(observer));
    }

    const std::string password = PrivateProsody::kPassword;
    PrivateProsody* server_ = nullptr;
    std::vector<std::unique_ptr<QTemporaryDir>> homes_;
};

// A second connection of an account, to change its roster behind the service's back.
void editRoster(const ChatServerConfig& base, const std::string& owner, const std::string& contact,
                bool remove = false) {
    auto config = base;
    config.resource = "helper";
    bool ready = false, done = false;
    chat::XmppClient::Handlers handlers;
    handlers.ready = [&](const std::string&, bool) { ready = true; };
    handlers.closed = [&](const ChatError& e, bool) { ADD_FAILURE() << "helper closed: " << e.description; };
    chat::XmppClient helper(config, handlers);
    helper.start(owner, PrivateProsody::kPassword);
    ASSERT_TRUE(testsupport::waitUntil([&] { return ready; }, testsupport::kWaitLimitMs));
    chat::XmlElement iq("iq", chat::XmppClient::kClientNs);
    iq.setAttribute("type", "set");
    auto& item = iq.addChild(chat::XmlElement("query", chat::XmppPayloads::kRosterNs))
                     .addChild(chat::XmlElement("item", chat::XmppPayloads::kRosterNs));
    item.setAttribute("jid", contact + "@" + config.domain);
    if (remove) {
        item.setAttribute("subscription", "remove");
    } else {
        item.setAttribute("name", "Buddy " + contact);
    }
    helper.sendIq(iq, [&](const chat::XmlElement&, const std::optional<ChatError>& e) {
        EXPECT_FALSE(e) << e->description;
        done = true;
    });
    ASSERT_TRUE(testsupport::waitUntil([&] { return done; }, testsupport::kWaitLimitMs));
    helper.stop();
}

TEST_F(XmppChatServiceTest, ServerThatIsDownFailsWith1003) {
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    auto config = server_->config();
    config.port = probe.serverPort();
    probe.close();
    auto service = makeService(config);
    auto outcome = loginAndWait(*service, account(1), password);
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->code, ChatError::ServerNotReachable);
    EXPECT_FALSE(service->isLoggedIn());
    EXPECT_EQ(service->connectionState(), ConnectionState::Disconnected);
}

TEST_F(XmppChatServiceTest, ServerThatNeverAnswersFailsWith1004) {
    QTcpServer mute;
    ASSERT_TRUE(mute.listen(QHostAddress::LocalHost));
    std::vector<QTcpSocket*> held;
    QObject::connect(&mute, &QTcpServer::newConnection,
                     [&] { held.push_back(mute.nextPendingConnection()); });
    auto config = server_->config();
    config.port = mute.serverPort();
    config.connectTimeout = std::chrono::milliseconds(300);
    auto service = makeService(config);
    auto outcome = loginAndWait(*service, account(1), password);
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->code, ChatError::ServerTimeout);
    EXPECT_FALSE(held.empty()) << "the connection itself was made";
}

struct TlsCase {
    const char* name;
    ChatServerConfig::Tls tls;
    bool trustServer;
    int expectedCode;  // 0: logs in
};

TEST_F(XmppChatServiceTest, EncryptionFollowsTheConfiguration) {
    const TlsCase cases[] = {
        {"STARTTLS with the server's certificate trusted", ChatServerConfig::Tls::Required, true, 0},
        {"plain on loopback when switched off", ChatServerConfig::Tls::Disabled, false, 0},
        {"untrusted certificate", ChatServerConfig::Tls::Required, false, ChatError::InsecureConnection},
        {"switched off for a remote host", ChatServerConfig::Tls::Disabled, false,
         ChatError::InsecureConnection},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto config = server_->config();
        config.tls = c.tls;
        if (!c.trustServer) config.caCertificatesFile.clear();
        if (std::string(c.name).find("remote") != std::string::npos) config.host = "192.0.2.1";
        auto service = makeService(config);
        auto outcome = loginAndWait(*service, account(12), password);
        ASSERT_TRUE(outcome.finished);
        if (c.expectedCode == 0) {
            EXPECT_FALSE(outcome.error) << outcome.error->description;
            EXPECT_FALSE(logoffAndWait(*service));
        } else {
            ASSERT_TRUE(outcome.error);
            EXPECT_EQ(outcome.error->code, c.expectedCode) << outcome.error->description;
        }
    }
}

TEST_F(XmppChatServiceTest, AutomaticLoginAfterARestartOfTheService) {
    {
        auto first = makeService();
        ASSERT_FALSE(loginAndWait(*first, account(13), password).error);
        first->setIsAutoLoginEnabled(true);
    }  // the app ends without logging off

    auto observer = std::make_shared<chattest::RecordingObserver>();
    auto second = makeService(observer);
    EXPECT_TRUE(second->isLoggedIn()) << "the stored session counts at once";
    EXPECT_TRUE(second->isAutoLoginEnabled());
    ASSERT_TRUE(testsupport::waitUntil([&] { return observer->autoLogins == 1; }, testsupport::kWaitLimitMs));
    EXPECT_FALSE(observer->autoLoginError);
    EXPECT_EQ(observer->autoLoginInfo.get("username").str(), account(13));
    EXPECT_EQ(second->connectionState(), ConnectionState::Connected);

    ASSERT_FALSE(logoffAndWait(*second));
    second.reset();
    auto third = makeService();
    EXPECT_FALSE(third->isLoggedIn()) << "after a log-off there is nothing to log in";
}

TEST_F(XmppChatServiceTest, NoAutomaticLoginWhenTheFlagIsOff) {
    {
        auto first = makeService();
        ASSERT_FALSE(loginAndWait(*first, account(14), password).error);
    }
    auto second = makeService();
    EXPECT_FALSE(second->isLoggedIn());
    EXPECT_EQ(second->connectionState(), ConnectionState::Disconnected);
}

TEST_F(XmppChatServiceTest, RefusedAutomaticLoginEndsTheSession) {
    ASSERT_TRUE(chat::ChatSessionFile::write({account(15), true, ""}));
    auto config = server_->config();
    config.password = "NOT12345678";
    auto observer = std::make_shared<chattest::RecordingObserver>();
    auto service = makeService(config, observer);
    ASSERT_TRUE(testsupport::waitUntil([&] { return observer->autoLogins == 1; }, testsupport::kWaitLimitMs));
    ASSERT_TRUE(observer->autoLoginError);
    EXPECT_EQ(observer->autoLoginError->code, ChatError::ServerRefused);
    EXPECT_FALSE(service->isLoggedIn());
    ASSERT_FALSE(observer->loginStates.empty());
    EXPECT_FALSE(observer->loginStates.back());
    EXPECT_TRUE(chat::ChatSessionFile::read().account.empty());
}

TEST_F(XmppChatServiceTest, BuddyListIsTheRosterAndFollowsItsChanges) {
    editRoster(server_->config(), account(16), account(17));
    auto observer = std::make_shared<chattest::RecordingObserver>();
    auto service = std::make_unique<XmppChatService>();
    service->addObserver(observer);
    service->setIsAutoFetchBuddyList(true);
    ASSERT_FALSE(service->registerApp("parents#parentsapp", "pstore", server_->config()));
    ASSERT_FALSE(loginAndWait(*service, account(16), password).error);
    ASSERT_TRUE(testsupport::waitUntil([&] { return chattest::hasBuddy(service->buddyList(), account(17)); },
                                       testsupport::kWaitLimitMs));
    EXPECT_EQ(service->buddyList().front().nickname, "Buddy " + account(17));

    editRoster(server_->config(), account(16), account(18));
    EXPECT_TRUE(testsupport::waitUntil([&] { return chattest::hasBuddy(service->buddyList(), account(18)); },
                                       testsupport::kWaitLimitMs));
    editRoster(server_->config(), account(16), account(17), true);
    EXPECT_TRUE(testsupport::waitUntil([&] { return !chattest::hasBuddy(service->buddyList(), account(17)); },
                                       testsupport::kWaitLimitMs));
    EXPECT_TRUE(chattest::hasBuddy(observer->lastBuddies, account(18)));

    std::vector<chat::BuddyEntry> fetched;
    bool done = false;
    service->asyncFetchBuddyList(
        [&](const std::vector<chat::BuddyEntry>& b, const std::optional<ChatError>& e) {
            EXPECT_FALSE(e);
            fetched = b;
            done = true;
        });
    ASSERT_TRUE(testsupport::waitUntil([&] { return done; }, testsupport::kWaitLimitMs));
    EXPECT_EQ(fetched, service->buddyList());
}

TEST_F(XmppChatServiceTest, NoDisturbSettingIsKeptWithTheAccount) {
    {
        auto first = makeService();
        ASSERT_FALSE(loginAndWait(*first, account(19), password).error);
        chat::PushOptions options;
        options.noDisturbStatus = chat::PushOptions::AllDay;
        ASSERT_FALSE(chattest::updatePushOptionsAndWait(*first, options));
        ASSERT_FALSE(logoffAndWait(*first));
    }
    newHome();  // another installation of the same account
    auto second = makeService();
    EXPECT_EQ(second->pushOptions().noDisturbStatus, chat::PushOptions::Off) << "nothing known before login";
    ASSERT_FALSE(loginAndWait(*second, account(19), password).error);
    EXPECT_TRUE(testsupport::waitUntil(
        [&] { return second->pushOptions().noDisturbStatus == chat::PushOptions::AllDay; },
        testsupport::kWaitLimitMs));
}

TEST_F(XmppChatServiceTest, UnreadCountComesFromTheAccountsStore) {
    {
        auto store = chat::ChatStore::open(chat::ChatStore::pathForAccount(account(20)), nullptr);
        ASSERT_TRUE(store);
        long long time = 1;
        for (auto [direction, read] : {std::pair{chat::Direction::Incoming, false},
                                       {chat::Direction::Incoming, false},
                                       {chat::Direction::Incoming, false},
                                       {chat::Direction::Incoming, true},
                                       {chat::Direction::Outgoing, false}}) {
            chat::Message m;
            m.messageId = "m" + std::to_string(time);
            m.conversation = time % 2 ? account(2) : "group7";
            m.direction = direction;
            m.isRead = read;
            m.timestamp = time++;
            ASSERT_TRUE(store->saveMessage(m));
        }
    }
    auto service = makeService();
    EXPECT_EQ(service->totalUnreadMessagesCount(), 0u);
    ASSERT_FALSE(loginAndWait(*service, account(20), password).error);
    EXPECT_EQ(service->totalUnreadMessagesCount(), 3u);
    EXPECT_FALSE(service->importDataToNewDatabase()) << "the store was already current";
    service->loadDataFromDatabase();
    EXPECT_EQ(service->conversations().size(), 2u);
}

TEST_F(XmppChatServiceTest, ReconnectsAfterTheServerRestarts) {
    auto observer = std::make_shared<chattest::RecordingObserver>();
    auto service = makeService(observer);
    ASSERT_FALSE(loginAndWait(*service, account(21), password).error);

    server_->stop();
    ASSERT_TRUE(testsupport::waitUntil(
        [&] { return service->connectionState() != ConnectionState::Connected; }, testsupport::kWaitLimitMs));
    EXPECT_TRUE(service->isLoggedIn()) << "a lost connection is not a log-off";
    testsupport::spinEventLoop(600);  // a few failed attempts while the server is away
    ASSERT_TRUE(server_->start());
    ASSERT_TRUE(testsupport::waitUntil(
        [&] { return service->connectionState() == ConnectionState::Connected; }, testsupport::kWaitLimitMs));
    EXPECT_EQ(observer->loginStates, std::vector<bool>{true});

    bool done = false;
    service->asyncFetchBuddyList(
        [&](const std::vector<chat::BuddyEntry>&, const std::optional<ChatError>& e) {
            EXPECT_FALSE(e) << e->description;
            done = true;
        });
    EXPECT_TRUE(testsupport::waitUntil([&] { return done; }, testsupport::kWaitLimitMs));
}

TEST_F(XmppChatServiceTest, ServerThatStopsAnsweringCountsAsALostConnection) {
    // Frequent pings with a short wait for their answer, yet room for a loaded machine: a
    // connection with TLS and a ping's answer may take seconds there.
    auto config = server_->config();
    config.keepAliveInterval = std::chrono::milliseconds(200);
    config.requestTimeout = std::chrono::milliseconds(3000);
    config.connectTimeout = std::chrono::milliseconds(30000);
    auto service = makeService(config);
    ASSERT_FALSE(loginAndWait(*service, account(24), password).error);

    ASSERT_TRUE(server_->freeze());
    bool noticed = testsupport::waitUntil(
        [&] { return service->connectionState() != ConnectionState::Connected; }, 60000);
    ASSERT_TRUE(server_->thaw());
    ASSERT_TRUE(noticed) << "the silence went unnoticed";
    EXPECT_TRUE(service->isLoggedIn());
    EXPECT_TRUE(testsupport::waitUntil(
        [&] { return service->connectionState() == ConnectionState::Connected; }, 60000));
}

// The same installation connecting twice (a second copy of the app on one home) replaces the
// first connection; other installations of the account are other devices and stay.
TEST_F(XmppChatServiceTest, LoginElsewhereEndsTheSessionForGood) {
    auto observer = std::make_shared<chattest::RecordingObserver>();
    auto first = makeService(observer);
    ASSERT_FALSE(loginAndWait(*first, account(22), password).error);

    auto second = makeService();
    ASSERT_FALSE(loginAndWait(*second, account(22), password).error);
    ASSERT_TRUE(testsupport::waitUntil([&] { return !first->isLoggedIn(); }, testsupport::kWaitLimitMs));
    ASSERT_TRUE(observer->lastReason);
    EXPECT_EQ(observer->lastReason->code, ChatError::SessionEnded);
    testsupport::spinEventLoop(500);
    EXPECT_FALSE(first->isLoggedIn()) << "no reconnection fights the other device";
    EXPECT_TRUE(second->isLoggedIn());
}

TEST_F(XmppChatServiceTest, ServiceGoingAwayCallsNothingBack) {
    auto service = makeService();
    ASSERT_FALSE(loginAndWait(*service, account(25), password).error);
    bool called = false;
    service->asyncFetchBuddyList(
        [&](const std::vector<chat::BuddyEntry>&, const std::optional<ChatError>&) { called = true; });
    service.reset();
    testsupport::spinEventLoop(300);
    EXPECT_FALSE(called);
}

TEST_F(XmppChatServiceTest, LogoffDuringALoginCancelsIt) {
    auto service = makeService();
    std::optional<ChatError> loginError;
    bool loginDone = false;
    service->asyncLogin(account(23), password, [&](const core::Value&, const std::optional<ChatError>& e) {
        loginError = e;
        loginDone = true;
    });
    EXPECT_FALSE(logoffAndWait(*service));
    ASSERT_TRUE(testsupport::waitUntil([&] { return loginDone; }));
    ASSERT_TRUE(loginError);
    EXPECT_EQ(loginError->code, ChatError::SessionEnded);
    testsupport::spinEventLoop(300);
    EXPECT_FALSE(service->isLoggedIn());
}

}  // namespace
