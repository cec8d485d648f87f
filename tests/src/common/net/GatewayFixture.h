#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>
#include <memory>
#include <string>

#include "platform/net/HttpClient.h"
#include "src/common/controllers/userInfoManager.h"
#include "src/common/help/AppConfig.h"
#include "src/common/net/netApi.h"
#include "tests/support/EventLoop.h"
#include "tests/support/LoopbackServer.h"

// The gateway pointed at a loopback server, with helpers for the login state and for waiting on
// a handler.
class GatewayFixture : public ::testing::Test {
  protected:
    struct Outcome {
        int calls = 0;
        bool onMainThread = true;
        std::shared_ptr<ZPResponse> response;
    };

    void SetUp() override {
        saved_ = AppConfig::shared();
        pointAt(server.port());
        logOutQuietly();
    }
    void TearDown() override {
        net::HttpClient::shared().setTimeoutCapForTesting(0);
        AppConfig::setShared(saved_);
    }

    void pointAt(int port) {
        AppConfig config = saved_;
        config.serverHost = "127.0.0.1";
        config.serverPort = port;
        AppConfig::setShared(config);
    }

    static void logInAs(const std::string& userid) {
        userInfoManager::shared().logIn(core::Value::dictionary({{"userid", userid}, {"name", "王芳"}}));
    }

    // Logs out and forgets the "userlogout" request that goes with it.
    void logOutQuietly() {
        if (userInfoManager::shared().isLogin()) {
            const auto before = server.requestCount();
            userInfoManager::shared().logOut();
            server.waitForRequests(before + 1);
        }
        server.clear();
    }

    // A handler that records how it was called.
    static netApi::Handler recordInto(const std::shared_ptr<Outcome>& outcome) {
        return [outcome](std::shared_ptr<ZPResponse> response) {
            ++outcome->calls;
            outcome->onMainThread =
                outcome->onMainThread && QThread::currentThread() == QCoreApplication::instance()->thread();
            outcome->response = std::move(response);
        };
    }

    // Waits for the handler, then a little longer to see that it is not called again.
    static bool waitForHandler(const std::shared_ptr<Outcome>& outcome,
                               int timeoutMs = testsupport::kWaitLimitMs) {
        bool called = testsupport::waitUntil([&] { return outcome->calls > 0; }, timeoutMs);
        testsupport::spinEventLoop(50);
        return called;
    }

    std::shared_ptr<Outcome> post(const core::Value& values, const std::string& actType) {
        auto outcome = std::make_shared<Outcome>();
        netApi::publicRequestWithValue(values, actType, 0, recordInto(outcome));
        EXPECT_TRUE(waitForHandler(outcome)) << actType;
        EXPECT_EQ(outcome->calls, 1) << actType;
        EXPECT_TRUE(outcome->onMainThread) << actType;
        return outcome;
    }

    testsupport::LoopbackServer server;
    AppConfig saved_;
};
