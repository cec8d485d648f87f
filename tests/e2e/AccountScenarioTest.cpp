// A parent signs in from the me tab (server and chat), opens the class tab, sees the name on the
// me tab and signs out again.
#include <gtest/gtest.h>

#include <QTcpServer>
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/AppTest.h"
#include "tests/support/FileModes.h"

namespace {

using e2e::has;

class AccountScenario : public e2e::AppTest {};

TEST_F(AccountScenario, ParentSignsInFromTheMeTabAndOutAgain) {
    ASSERT_TRUE(useChat());
    const e2e::AppRun run = runApp(R"(
idle
tap class=meHeaderView
idle
dump sign-in.json
screenshot 1-sign-in.png
type placeholder=请输入手机号或用户名 13800000001
type placeholder=请输入登录密码 parent01
tap text=登 录
idle
dump signed-in.json
screenshot 2-signed-in.png
tap text=班级
idle
dump class-tab.json
screenshot 3-class-tab.png
tap text=我的
idle
dump me-tab.json
screenshot 4-me-tab.png
tap text=退出登录
idle
alert 确定
idle
dump signed-out.json
screenshot 5-signed-out.png
)");
    ASSERT_TRUE(run.succeeded()) << run.describe();

    const e2e::AppDump& signIn = run.dump("sign-in.json");
    EXPECT_EQ(signIn.navigationTitle(), "登 录");

    // The sign-in closed itself once the server and the chat service both took the parent.
    const e2e::AppDump& signedIn = run.dump("signed-in.json");
    EXPECT_FALSE(has(signedIn.controllers(), "AccountLoginViewController")) << run.describe();
    EXPECT_FALSE(signedIn.withText("王小明家长").empty()) << "the header does not show the parent";

    const e2e::AppDump& classTab = run.dump("class-tab.json");
    EXPECT_EQ(classTab.selectedTab(), "班级");
    EXPECT_EQ(classTab.navigationTitle(), "三年级二班") << "the class home titled by its class";
    EXPECT_FALSE(has(classTab.controllers(), "AccountLoginViewController")) << "the gate asked again";

    const e2e::AppDump& meTab = run.dump("me-tab.json");
    EXPECT_EQ(meTab.selectedTab(), "我的");
    EXPECT_FALSE(meTab.withText("王小明家长").empty());
    EXPECT_FALSE(meTab.withText("用户ID: 1001").empty());
    EXPECT_FALSE(meTab.withText("退出登录").empty());

    const e2e::AppDump& signedOut = run.dump("signed-out.json");
    EXPECT_EQ(signedOut.selectedTab(), "我的");
    EXPECT_FALSE(signedOut.withText("您还未登录").empty());
    EXPECT_TRUE(signedOut.withText("退出登录").empty()) << "the log-out button stayed";
    EXPECT_TRUE(signedOut.withText("王小明家长").empty());

    // What the sign-in stored is the parent's alone.
    const std::string library = home() + "/Library";
    for (const std::string& folder : {home(), library, library + "/Preferences", library + "/Chat"})
        EXPECT_EQ(testsupport::modeOf(folder), 0700u) << folder;
    EXPECT_EQ(testsupport::modeOf(library + "/Preferences/defaults.json"), 0600u);
    for (const auto& entry : std::filesystem::directory_iterator(library + "/Chat"))
        EXPECT_EQ(testsupport::modeOf(entry.path().string()), 0600u) << entry.path();
}

TEST_F(AccountScenario, WrongPasswordKeepsTheSignInOpen) {
    const e2e::AppRun run = runApp(R"(
idle
tap text=班级
idle
type placeholder=请输入手机号或用户名 13800000001
type placeholder=请输入登录密码 wrongpass
tap text=登 录
idle
dump refused.json
screenshot refused.png
)");
    ASSERT_TRUE(run.succeeded()) << run.describe();
    const e2e::AppDump& refused = run.dump("refused.json");
    EXPECT_TRUE(has(refused.controllers(), "AccountLoginViewController"));
    EXPECT_EQ(refused.selectedTab(), "我的");
}

// Quitting while the sign-in waits for a server that never answers ends the app cleanly: the
// request in flight is dropped and everything it held is freed (the sanitizer build's leak
// check fails the run otherwise).
TEST_F(AccountScenario, QuittingWithARequestInFlightEndsCleanly) {
    QTcpServer silent;  // takes connections (the kernel's backlog) and never answers
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    const e2e::AppRun run =
        runApp(signInLines() + "waitfor class=ProgressHUD\nquit\n", {.serverPort = silent.serverPort()});
    EXPECT_TRUE(run.succeeded()) << run.describe();
}

}  // namespace
