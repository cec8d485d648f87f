// The app's window on a desktop: its title says where the parent is (and whose window it is),
// it opens where and as large as it was left, and a start prints nothing that worked.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/desktop/DesktopAppTest.h"
#include "tests/support/EventLoop.h"
#include "tests/support/XTools.h"

namespace {

using e2e::AppDump;
using e2e::AppRun;

class WindowScenario : public e2e::DesktopAppTest {
  protected:
    // The centre of the tab bar's entry with this title.
    static ui::Point tabCentre(const AppDump& dump, const std::string& title) {
        for (const core::Value& tab : dump.ofClass("TabBarButton")) {
            if (AppDump(tab).withText(title).empty()) continue;
            const ui::Rect frame = frameOf(tab);
            return {frame.midX(), frame.midY()};
        }
        ADD_FAILURE() << "no tab " << title;
        return {};
    }
};

// Tabs, a screen the messages tab pushes and the way back from it, each by a click in the
// window: the window's title says what the screen in front says.
TEST_F(WindowScenario, TheTitleSaysTheTabAndThePushedScreenAfterEachClick) {
    ASSERT_TRUE(useChat());
    enum class Target { Tab, Text, Picture };
    const struct {
        Target target;
        const char* what;     // clicked on the screen before
        const char* waitFor;  // the script's wait before the next look, if any
        const char* title;    // the window's title after
    } steps[] = {
        {Target::Tab, "消息", nullptr, "消息 - 家校通家长版"},
        {Target::Text, "联系人", "text=张一凡妈妈", "消息 - 家校通家长版"},
        {Target::Text, "张一凡妈妈", "placeholder=输入新消息", "张一凡妈妈 - 家校通家长版"},
        {Target::Picture, "nav_back", nullptr, "消息 - 家校通家长版"},
        {Target::Tab, "班级", nullptr, "三年级二班 - 家校通家长版"},
        {Target::Tab, "消息", nullptr, "消息 - 家校通家长版"},
        {Target::Tab, "我的", nullptr, "我的 - 家校通家长版"},
    };
    std::string script = signedIn() + "dump step-0.json\n";
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        const std::string next = std::to_string(i + 1);
        script += "waitfile go-" + next + "\nidle\n";
        if (steps[i].waitFor) script += std::string("waitfor ") + steps[i].waitFor + "\nidle\n";
        script += "dump step-" + next + ".json\nscreenshot step-" + next + ".png\n";
    }
    script += "waitfile end\n";
    launch(script);
    // The sign-in was opened from the me tab and leaves the parent there.
    const AppDump signedInDump = awaitDump("step-0.json");
    ASSERT_EQ(signedInDump.navigationTitle(), "我的");
    std::string title;
    EXPECT_TRUE(testsupport::waitUntil([&] { return (title = windowTitle()) == "我的 - 家校通家长版"; }))
        << "right after the sign-in: " << title;
    AppDump shown = signedInDump;
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        const auto& step = steps[i];
        SCOPED_TRACE(std::string("after a click on ") + step.what);
        click(step.target == Target::Tab       ? tabCentre(shown, step.what)
              : step.target == Target::Picture ? centreOfImage(shown, step.what)
                                               : centreOf(shown, step.what));
        // The title follows at the frame after the change.
        EXPECT_TRUE(testsupport::waitUntil([&] { return (title = windowTitle()) == step.title; })) << title;
        proceed("go-" + std::to_string(i + 1));
        shown = awaitDump("step-" + std::to_string(i + 1) + ".json");
        EXPECT_EQ(windowTitle(), step.title) << "and stays once the screen has settled";
    }
    proceed("end");
    const AppRun run = finish();
    EXPECT_TRUE(run.succeeded()) << run.describe();
}

TEST_F(WindowScenario, TheTitleFollowsThePushesAndTheTabsAndNamesTheProfile) {
    ASSERT_TRUE(useChat());
    Launch options;
    options.arguments = {"--profile", "mother"};
    launch(signedIn() + R"(tap text=班级
idle
dump class.json
waitfile class-read
push gonggaoDetailViewController {"type":0,"ID":"5301"}
idle
dump notice.json
waitfile notice-read
tap image=nav_back
idle
tap text=社区
idle
dump community.json
waitfile community-read
)",
           options);
    const struct {
        const char* dump;
        const char* signal;
        const char* title;
    } steps[] = {
        {"class.json", "class-read", "mother: 三年级二班 - 家校通家长版"},
        {"notice.json", "notice-read", "mother: 公告详情 - 家校通家长版"},
        {"community.json", "community-read", nullptr},
    };
    std::string community;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.dump);
        const AppDump dump = awaitDump(step.dump);
        // The title follows at the frame after the change.
        std::string title;
        testsupport::waitUntil([&] {
            title = windowTitle();
            return step.title ? title == step.title : title.rfind("mother: 公告详情", 0) != 0;
        });
        if (step.title)
            EXPECT_EQ(title, step.title);
        else
            community = title;
        proceed(step.signal);
    }
    EXPECT_NE(community, "mother: 三年级二班 - 家校通家长版") << "the tab changed the title";
    EXPECT_EQ(community.rfind("mother: ", 0), 0u) << community;
    const AppRun run = finish();
    EXPECT_TRUE(run.succeeded()) << run.describe();
}

TEST_F(WindowScenario, ASecondRunOpensAtTheSizeAndPlaceOfTheFirst) {
    launch("idle\ndump started.json\nwaitfile placed\n");
    awaitDump("started.json");
    const Geometry first = windowGeometry();
    ASSERT_GT(first.width, 0);
    // Moved and made larger by the parent (no window manager here: xdotool asks the X server).
    testsupport::xdotool({"windowsize", "--sync", currentWindow(), "450", "800"});
    testsupport::xdotool({"windowmove", "--sync", currentWindow(), "210", "60"});
    const Geometry placed = windowGeometry();
    ASSERT_EQ(placed.width, 450);
    ASSERT_EQ(placed.height, 800);
    proceed("placed");
    AppRun run = finish();
    ASSERT_TRUE(run.succeeded()) << run.describe();

    launch("idle\ndump again.json\nwaitfile seen\n");
    awaitDump("again.json");
    const Geometry again = windowGeometry();
    EXPECT_EQ(again.x, placed.x);
    EXPECT_EQ(again.y, placed.y);
    EXPECT_EQ(again.width, placed.width);
    EXPECT_EQ(again.height, placed.height);
    proceed("seen");
    run = finish();
    EXPECT_TRUE(run.succeeded()) << run.describe();
}

TEST_F(WindowScenario, AStartPrintsNothingThatWorked) {
    ASSERT_TRUE(useChat());
    // Signed out, then signed in (the chat connects at the start). Each run waits to quit until
    // the test has seen its window. The tests' developer traces stay off, as for a user.
    Launch quiet;
    quiet.environment["PARENTS_TRACE"] = "0";
    launch("idle\nwaitfile seen\nquit\n", quiet);
    proceed("seen");
    AppRun run = finish();
    ASSERT_TRUE(run.succeeded()) << run.describe();
    EXPECT_EQ(run.standardError, "") << "a first start";
    launch(signedIn() + "waitfile seen\nquit\n", quiet);
    proceed("seen");
    ASSERT_TRUE(finish().succeeded());
    launch("idle\nwaitfile seen\nquit\n", quiet);
    proceed("seen");
    run = finish();
    ASSERT_TRUE(run.succeeded()) << run.describe();
    EXPECT_EQ(run.standardError, "") << "a start signed in";
    EXPECT_EQ(run.standardOutput, "");
}

}  // namespace
