// The app as a parent first meets it: a fresh home, nobody signed in.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <QImage>
#include <algorithm>
#include <string>
#include <vector>

#include "tests/e2e/AppTest.h"
#include "tests/support/FileModes.h"

namespace {

using e2e::has;

class StartScenario : public e2e::AppTest {};

std::vector<std::string> titles(const std::vector<e2e::AppDump::Tab>& tabs) {
    std::vector<std::string> out;
    for (const auto& tab : tabs) out.push_back(tab.title);
    return out;
}

TEST_F(StartScenario, FreshHomeOpensOnTheMeTabOfFour) {
    const e2e::AppRun run = runApp(R"(
idle
dump start.json
screenshot start.png
)");
    ASSERT_TRUE(run.succeeded()) << run.describe();
    const e2e::AppDump& dump = run.dump("start.json");

    ASSERT_FALSE(dump.ofClass("TabBar").empty()) << "no tab bar shows";
    const auto tabs = dump.tabs();
    EXPECT_EQ(titles(tabs), (std::vector<std::string>{"班级", "社区", "消息", "我的"}));
    EXPECT_TRUE(std::is_sorted(tabs.begin(), tabs.end(), [](const auto& a, const auto& b) {
        return a.x < b.x;
    })) << "the tabs are not laid out left to right in order";
    EXPECT_EQ(dump.selectedTab(), "我的");
    // Only the selected tab draws its highlighted icon.
    for (const auto& tab : tabs) EXPECT_EQ(tab.image.ends_with("_sel"), tab.selected) << tab.title;
    EXPECT_EQ(dump.navigationTitle(), "我的");
    EXPECT_TRUE(has(dump.controllers(), "myviewController"));

    ASSERT_EQ(run.screenshots.size(), 1u);
    const QImage shot(QString::fromStdString(run.screenshots.front()));
    ASSERT_FALSE(shot.isNull());
    EXPECT_EQ(shot.width() * 667, shot.height() * 375) << "not the 375x667 screen";
}

TEST_F(StartScenario, ClassTabWhileSignedOutAsksToSignIn) {
    const e2e::AppRun run = runApp(R"(
idle
tap text=班级
idle
dump after.json
screenshot sign-in.png
)");
    ASSERT_TRUE(run.succeeded()) << run.describe();
    const e2e::AppDump& dump = run.dump("after.json");

    EXPECT_EQ(dump.navigationTitle(), "登 录");
    EXPECT_TRUE(has(dump.controllers(), "AccountLoginViewController"));
    // The class tab opens only once signed in: the bar behind still has the me tab.
    EXPECT_EQ(dump.selectedTab(), "我的");
}

// What the app cannot start with it says, and stops: without a home of its own it has nowhere
// private for the user's record (rather than sharing a folder under /tmp with every other
// user); a sound file to record from that is not there would only fail later, at the first
// voice message.
TEST_F(StartScenario, TheAppRefusesToStartWithoutAHomeOrWithAMissingMicrophoneFile) {
    const struct {
        e2e::AppTest::Launch launch;
        std::string said;
    } cases[] = {
        {{.withoutHome = true}, "neither HOME nor XDG_DATA_HOME is set"},
        {{.environment = {{"PARENTS_MICROPHONE_FILE", "/no/such/voice.wav"}}},
         "PARENTS_MICROPHONE_FILE names /no/such/voice.wav, which does not exist"},
    };
    for (const auto& c : cases) {
        const e2e::AppRun run = runApp("idle\n", c.launch);
        EXPECT_TRUE(run.finished);
        EXPECT_FALSE(run.crashed);
        EXPECT_EQ(run.exitCode, 1) << run.describe();
        EXPECT_NE(run.standardError.find(c.said), std::string::npos) << run.describe();
    }
}

// A home given with --home that others can open (made by hand, 0755) is the user's alone once
// the app has started in it, as the home the app makes itself.
TEST_F(StartScenario, AHomeGivenOnTheCommandLineBecomesOwnerOnly) {
    ASSERT_EQ(::mkdir(home().c_str(), 0755), 0);
    ASSERT_EQ(::chmod(home().c_str(), 0755), 0);
    ASSERT_EQ(testsupport::modeOf(home()), 0755u);
    const e2e::AppRun run = runApp("idle\n");
    ASSERT_TRUE(run.succeeded()) << run.describe();
    EXPECT_EQ(testsupport::modeOf(home()), 0700u);
}

}  // namespace
