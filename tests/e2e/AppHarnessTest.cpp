// The harness itself: servers, configuration, how a run's end and failures come back.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QTcpSocket>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/core/Json.h"
#include "tests/e2e/AppTest.h"
#include "tests/support/EventLoop.h"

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
    // Time itself: a script that outlasts the run's limit.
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

// A script on standard input: while the driver waits for its next line the app goes on (the
// sign-in's answer is taken, the chat signs in and the me tab fetches the parent's picture), and
// the next line finds all that done.
TEST_F(AppHarness, AScriptOnStandardInputLeavesTheAppRunningBetweenLines) {
    ASSERT_TRUE(useChat());
    bool signedIn = false;
    const e2e::AppRun run =
        runApp(signInLines(), {.whileRunning = [&](QProcess& app) {
                   signedIn = testsupport::waitUntil(
                       [&] {
                           const std::string log = sampleServer().log();
                           const auto login = log.find("acttype=userlogin");
                           return login != std::string::npos &&
                                  log.find("/talvo/upload/avatar-1001.png", login) != std::string::npos;
                       },
                       60000);
                   app.write("dump signed-in.json\n");
               }});
    EXPECT_TRUE(signedIn) << "nothing happened while no line came\n" << sampleServer().log();
    ASSERT_TRUE(run.succeeded()) << run.describe();
    const e2e::AppDump& dump = run.dump("signed-in.json");
    EXPECT_FALSE(dump.withText("王小明家长").empty()) << "the header does not show the parent";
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
