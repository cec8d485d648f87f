// The harness itself: servers, configuration, how a run's end and failures come back.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QTcpSocket>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/core/Json.h"
#include "tests/e2e/AppTest.h"

namespace {

class AppHarness : public e2e::AppTest {};

std::string readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

TEST_F(AppHarness, AFailingCommandFailsTheRunAndNamesTheLine) {
    const e2e::AppRun run = runApp("idle\ntap text=没有这个按钮\ndump still.json\n");
    EXPECT_TRUE(run.finished);
    EXPECT_FALSE(run.crashed);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.standardError.find("line 2: tap text=没有这个按钮"), std::string::npos)
        << run.standardError;
    // The commands after it still ran.
    EXPECT_FALSE(run.dump("still.json").isNull());
}

TEST_F(AppHarness, AnAppThatOutlivesItsTimeIsStoppedAndFailsTheTest) {
    e2e::AppRun run;
    EXPECT_NONFATAL_FAILURE(run = runApp("wait 30000\n", {.timeoutMs = 1500}), "did not end in time");
    EXPECT_FALSE(run.finished);
    EXPECT_FALSE(run.succeeded());
}

TEST_F(AppHarness, ALaterRunKeepsTheTestsServerAndTakesItsOwnSize) {
    ASSERT_TRUE(runApp("idle\n").succeeded());
    const int port = sampleServer().port();
    EXPECT_GT(port, 0);
    const e2e::AppRun second = runApp("idle\ndump again.json\n", {.size = "320x568"});
    ASSERT_TRUE(second.succeeded()) << second.describe();
    EXPECT_EQ(sampleServer().port(), port);
    EXPECT_EQ(second.dump("again.json").tree()["frame"]["width"].toDouble(), 320);
}

TEST_F(AppHarness, ChatRunsGetThePrivateChatServer) {
    ASSERT_TRUE(useChat());
    const e2e::AppRun run = runApp("idle\n");
    ASSERT_TRUE(run.succeeded()) << run.describe();
    const core::Value config = core::json::parse(readFile(configFile()));
    const int chatPort = static_cast<int>(config["chatPort"].toInt());
    EXPECT_EQ(config["serverPort"].toInt(), sampleServer().port());
    QTcpSocket socket;
    socket.connectToHost("127.0.0.1", static_cast<quint16>(chatPort));
    EXPECT_TRUE(socket.waitForConnected(5000)) << "nothing listens on the chat port " << chatPort;
}

}  // namespace
