/*
 * Runs automation scripts against a small real screen and checks what they did to it, what status
 * they returned and what they wrote to the error stream. Most tests hand a whole script to run(),
 * which returns 0 when every line worked and 1 when one failed. The pipe test feeds lines in
 * pieces through runLines() instead and turns the event loop itself. A failed command lets the
 * script go on, while a wait that runs out of time ends it, and several tests follow a command
 * with a tap on "发送" to tell the two apart by the count in sends.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <QTimer>
#include <fstream>
#include <sstream>

#include "ControllerFixture.h"
#include "platform/core/Json.h"
#include "platform/core/Scheduler.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/TextField.h"
#include "platform/ui/host/Automation.h"
#include "platform/ui/lists/ScrollView.h"
#include "platform/ui/overlays/AlertView.h"
#include "tests/support/EventLoop.h"

namespace testui {
namespace {

using ::testing::HasSubstr;

// Waits that normally end at once, with room for a loaded machine.
constexpr int kLimitMs = 30000;

// A tiny screen: a greeting, a send button that counts, a field and a scrolling list.
class AutomationScriptTest : public ControllerFixture {
  protected:
    // The order of adding matters: the label is the window's first subview, so a dump gives it the
    // id "0". The list ends at y 500, which leaves the strip below it free for a test's own
    // button.
    void SetUp() override {
        ControllerFixture::SetUp();
        auto label = ui::View::create<ui::Label>(ui::Rect(20, 40, 200, 30));
        label->setText("你好");
        label->setTag(12);
        window->addSubview(label);
        auto button = ui::View::create<ui::Button>(ui::Rect(20, 80, 100, 44));
        button->setTitle("发送");
        button->addTarget(ui::ControlEventTouchUpInside, [this] { ++sends; });
        window->addSubview(button);
        field = ui::View::create<ui::TextField>(ui::Rect(20, 140, 280, 40));
        field->setPlaceholder("请输入");
        window->addSubview(field);
        scroll = ui::View::create<ui::ScrollView>(ui::Rect(0, 200, 320, 300));
        scroll->setContentSize({320, 1000});
        window->addSubview(scroll);
    }
    // Each call makes a new Automation, so line numbers in messages start again at 1. The out and
    // err streams belong to the fixture and keep growing over several runs, which is why some
    // tests empty err before they look for a new message.
    int run(const std::string& script) {
        ui::Automation automation;
        automation.setStreams(out, err);
        std::istringstream in(script);
        return automation.run(in);
    }

    int sends = 0;
    std::shared_ptr<ui::TextField> field;
    std::shared_ptr<ui::ScrollView> scroll;
    std::ostringstream out, err;
    QTemporaryDir dir;
};

// Searches depth first, the node itself before its children, and returns the first whose text is
// exactly the one given. A null value means there is none, so callers check isNull() before they
// trust the fields.
core::Value findNode(const core::Value& node, const std::string& text) {
    if (node["text"].str() == text) return node;
    for (const auto& child : node["children"].items()) {
        if (auto found = findNode(child, text); !found.isNull()) return found;
    }
    return {};
}

TEST_F(AutomationScriptTest, TapsTypesAndDumpsThroughTheRealInputPath) {
    const std::string dump = dir.filePath("tree.json").toStdString();
    // The comment and the blank line must pass as no command at all, or the status would not be 0.
    const int status =
        run("# a comment\n"
            "tap text=发送\n"
            "\n"
            "type placeholder=请输入 hello 世界\n"
            "key backspace\n"
            "dump " +
            dump + "\n");
    EXPECT_EQ(status, 0) << err.str();
    EXPECT_EQ(sends, 1);
    // Backspace takes a whole character, not a byte: "hello 世界" loses "界", which is three bytes in
    // UTF-8.
    EXPECT_EQ(field->text(), "hello 世");
    EXPECT_TRUE(field->isFirstResponder());

    std::ifstream file(dump);
    std::stringstream text;
    text << file.rdbuf();
    const core::Value tree = core::json::parse(text.str());
    EXPECT_EQ(tree["class"].str(), "Window");
    const core::Value greeting = findNode(tree, "你好");
    ASSERT_FALSE(greeting.isNull());
    EXPECT_EQ(greeting["class"].str(), "Label");
    EXPECT_EQ(greeting["tag"].toInt(), 12);
    EXPECT_EQ(greeting["id"].str(), "0");
    EXPECT_EQ(greeting["frame"]["y"].toDouble(), 40);
    EXPECT_FALSE(greeting["hidden"].toBool(true));
    EXPECT_EQ(findNode(tree, "hello 世")["placeholder"].str(), "请输入");
}

TEST_F(AutomationScriptTest, FailuresNameTheirLineAndTheRunGoesOnToFailAtTheEnd) {
    const int status =
        run("tap text=没有这个\n"
            "tap tag=12#2\n"
            "frobnicate\n"
            "tap text=发送\n"
            "key return\n");
    EXPECT_EQ(status, 1);
    EXPECT_EQ(sends, 1) << "later commands still ran";
    EXPECT_THAT(err.str(), HasSubstr("line 1: tap text=没有这个: no visible view matches text=没有这个"));
    EXPECT_THAT(err.str(), HasSubstr("line 2:"));
    EXPECT_THAT(err.str(), HasSubstr("line 3: frobnicate: unknown command"));
    EXPECT_THAT(err.str(), HasSubstr("line 5: key return: nothing took the key return"));
}

TEST_F(AutomationScriptTest, AWaitThatRunsOutOfTimeStopsTheScriptWithItsReason) {
    const std::string file = dir.filePath("never").toStdString();
    for (const std::string& wait : {std::string("waitfor text=收到了 50"),
                                    std::string("waitgone text=发送 50"), "waitfile " + file + " 50"}) {
        // Emptied for each wait, so that a message left by the one before cannot satisfy the
        // checks.
        err.str("");
        // Each wait can't come true: the text never appears, the button never goes and the file is
        // never made. The 50 is the limit in milliseconds.
        EXPECT_EQ(run(wait + "\ntap text=发送\n"), 1) << wait;
        EXPECT_THAT(err.str(), HasSubstr("line 1: " + wait + ": "));
        EXPECT_THAT(err.str(), HasSubstr("the script stops here"));
    }
    EXPECT_EQ(sends, 0) << "nothing ran after a wait that ran out";
    err.str("");
    // This line fails as it is read, not by running out of time, so the tap after it still runs
    // and sends becomes 1.
    EXPECT_EQ(run("waitfor nonsense 50\ntap text=发送\n"), 1);
    EXPECT_THAT(err.str(), HasSubstr("not a selector"));
    EXPECT_EQ(sends, 1) << "a line that is wrong is no wait that ran out";
}

// Lines on a pipe (as standard input) run as they come; the driver never blocks the event loop
// while it waits for the next one.
TEST_F(AutomationScriptTest, LinesOnAPipeRunAsTheyComeWithTheEventLoopRunningBetween) {
    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    // Checks that the pipe took the whole text, since a short write would leave the driver waiting
    // for the rest of a line.
    auto write = [&](const std::string& text) {
        ASSERT_EQ(::write(pipe[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
    };
    ui::Automation automation;
    automation.setStreams(out, err);
    // -1 stands for a run that has not ended; the callback replaces it with the script's status.
    int status = -1;
    // Returns while the input is still open, so the test can go on writing and turning the event
    // loop.
    automation.runLines(pipe[0], [&](int s) { status = s; });
    write("tap text=发送\n");
    ASSERT_TRUE(testsupport::waitUntil([&] { return sends == 1; }, kLimitMs));
    // No line comes: events keep coming through.
    bool fired = false;
    QTimer::singleShot(30, [&] { fired = true; });
    ASSERT_TRUE(testsupport::waitUntil([&] { return fired; }, kLimitMs));
    EXPECT_EQ(status, -1);
    // A command's line may come in pieces; lines that come while one runs wait their turn.
    write("wait 200\ntap te");
    write("xt=发送\nframbozzle\ntap text=发送\n");
    // One tap came before, and two more follow: the line sent in two pieces and the one after the
    // unknown command. That makes 3.
    ASSERT_TRUE(testsupport::waitUntil([&] { return sends == 3; }, kLimitMs));
    // All lines are done, but the write end is still open, so the run has not ended.
    EXPECT_EQ(status, -1);
    ::close(pipe[1]);
    // Closing the write end is the end of the input, and that is what makes the driver report its
    // status.
    ASSERT_TRUE(testsupport::waitUntil([&] { return status != -1; }, kLimitMs));
    EXPECT_EQ(status, 1) << "the unknown command failed the run";
    // Lines are counted over all writes: the first tap is 1, the wait 2, the split tap 3 and the
    // unknown command 4.
    EXPECT_THAT(err.str(), HasSubstr("line 4: frambozzle: unknown command"));
    ::close(pipe[0]);

    // Quit ends the run before the input does.
    ASSERT_EQ(::pipe(pipe), 0);
    ui::Automation second;
    second.setStreams(out, err);
    status = -1;
    second.runLines(pipe[0], [&](int s) { status = s; });
    write("quit\ntap text=发送\n");
    // The write end is still open here, so it is quit, not the end of the input, that must end
    // this run.
    ASSERT_TRUE(testsupport::waitUntil([&] { return status != -1; }, kLimitMs));
    EXPECT_EQ(status, 0);
    EXPECT_EQ(sends, 3);
    ::close(pipe[1]);
    ::close(pipe[0]);
}

TEST_F(AutomationScriptTest, ACoveredViewIsNotTappedThrough) {
    // Added last, so it lies on top of everything, and its frame is the window's whole bounds. The
    // tap must fail with a message that names it, not press the button underneath.
    auto cover = ui::View::create<ui::View>(window->bounds());
    window->addSubview(cover);
    EXPECT_EQ(run("tap text=发送\n"), 1);
    EXPECT_EQ(sends, 0);
    EXPECT_THAT(err.str(), HasSubstr("covered by View"));
}

TEST_F(AutomationScriptTest, DragScrollsAndQuitStopsTheScript) {
    // The drag moves the finger up by 120, which moves the content offset down the list. The
    // offset is checked only against a lower bound of 50, not an exact distance. Quit ends the
    // script with 0, as no line before it failed.
    EXPECT_EQ(run("drag class=ScrollView 0 -120\nidle 2000\nquit\ntap text=发送\n"), 0) << err.str();
    EXPECT_GT(scroll->contentOffset().y, 50);
    EXPECT_EQ(sends, 0) << "nothing after quit";
}

TEST_F(AutomationScriptTest, IdleWaitsForWhatTheBusyProbesCount) {
    // Static, because the probe outlives this test and its lambda reads the count without
    // capturing anything. The added flag keeps a repeated run of the test in one process from
    // registering the probe twice. The count must be back at 0 at the end, or every later idle in
    // the process would find it busy.
    static int pending = 0;  // the probe stays registered for the rest of the process
    static bool added = false;
    if (!added) ui::Automation::addBusyProbe("test requests", [] { return pending; });
    added = true;
    pending = 2;
    // Nothing lowers the count during this run, so idle gives up at its limit and names the probe
    // with its number.
    EXPECT_EQ(run("idle 100\n"), 1);
    EXPECT_THAT(err.str(), HasSubstr("still busy after 100 ms: 2 test requests"));
    // Done while idle waits.
    core::Scheduler::after(std::chrono::milliseconds(50), [] { pending = 0; });
    EXPECT_EQ(run("idle 5000\n"), 0) << err.str();
    EXPECT_EQ(pending, 0);
}

TEST_F(AutomationScriptTest, WaitfileWaitsForTheFileOrGivesUp) {
    const std::string file = dir.filePath("go").toStdString();
    EXPECT_EQ(run("waitfile " + file + " 100\n"), 1);
    EXPECT_THAT(err.str(), HasSubstr("no " + file + " after 100 ms"));
    // Made while the script waits.
    core::Scheduler::after(std::chrono::milliseconds(60), [file] { std::ofstream(file) << "go"; });
    // Without a number waitfile uses its own limit, which has to be longer than the 60 ms the file
    // takes to appear.
    EXPECT_EQ(run("waitfile " + file + "\ntap text=发送\n"), 0) << err.str();
    EXPECT_EQ(sends, 1);
}

TEST_F(AutomationScriptTest, HoldKeepsTheTouchDownForItsMilliseconds) {
    auto button = ui::View::create<ui::Button>(ui::Rect(20, 520, 100, 44));
    button->setTitle("按住说话");
    // -1 means the event has not come. downAt is checked first, since a difference of two
    // untouched values would say nothing.
    long long downAt = -1, upAt = -1;
    button->addTarget(ui::ControlEventTouchDown, [&] { downAt = core::Scheduler::nowMillis(); });
    button->addTarget(ui::ControlEventTouchUpInside, [&] { upAt = core::Scheduler::nowMillis(); });
    window->addSubview(button);
    EXPECT_EQ(run("hold text=按住说话 1500\n"), 0) << err.str();
    ASSERT_GE(downAt, 0);
    EXPECT_GE(upAt - downAt, 1500) << "released after the time asked for, not before";
    // One lacks the milliseconds and the other the selector; both must get the same message.
    for (const char* wrong : {"hold text=按住说话\n", "hold 1500\n"}) {
        err.str("");
        EXPECT_EQ(run(wrong), 1) << wrong;
        EXPECT_THAT(err.str(), HasSubstr("hold takes a selector and milliseconds"));
    }
}

TEST_F(AutomationScriptTest, WaitforAndWaitgoneWaitForAViewToShowOrGo) {
    // A number at the end of the line is the limit, so this looks for "收到了" for 100 ms.
    EXPECT_EQ(run("waitfor text=收到了 100\n"), 1);
    EXPECT_THAT(err.str(), HasSubstr("text=收到了 did not show after 100 ms"));
    auto arrived = ui::View::create<ui::Label>(ui::Rect(20, 10, 200, 20));
    arrived->setText("收到了 3 条");
    // Timed to come while the script is already waiting, so the wait itself has to notice the new
    // view.
    core::Scheduler::after(std::chrono::milliseconds(60), [&] { window->addSubview(arrived); });
    // A text with spaces and a number in it is still the selector.
    EXPECT_EQ(run("waitfor text=收到了 3 条\ntap text=发送\n"), 0) << err.str();
    EXPECT_EQ(sends, 1);

    err.str("");
    // The 3 inside the text stays part of the selector and the last 100 is the limit. The line
    // above it in this test ended in "条", so there no limit was read.
    EXPECT_EQ(run("waitgone text=收到了 3 条 100\n"), 1);
    EXPECT_THAT(err.str(), HasSubstr("still shows after 100 ms"));
    // Hiding is enough for waitgone: the label stays in the window but no longer counts as
    // showing.
    core::Scheduler::after(std::chrono::milliseconds(60), [&] { arrived->setHidden(true); });
    EXPECT_EQ(run("waitgone text=收到了 3 条 5000\n"), 0) << err.str();
}

TEST_F(AutomationScriptTest, AlertButtonsArePressedByIndexOrTitle) {
    std::vector<long> pressed;
    // The index 1 is "取消" and the title "确定" is the cancel button at index 0, hence {1, 0} below.
    // Each pass shows a new alert, as pressing a button takes the old one away.
    for (const std::string command : {"alert 1", "alert 确定"}) {
        auto alert = ui::View::create<ui::AlertView>("提示", "确定要退出么？", "确定",
                                                     std::vector<std::string>{"取消"});
        alert->setClickHandler([&pressed](long i) { pressed.push_back(i); });
        alert->show();
        EXPECT_EQ(run(command + "\n"), 0) << err.str();
    }
    EXPECT_EQ(pressed, (std::vector<long>{1, 0}));
    EXPECT_EQ(run("alert 0\n"), 1) << "no alert left";
}

TEST_F(AutomationScriptTest, ScreenshotsAreWrittenAsPng) {
    const std::string path = dir.filePath("shot.png").toStdString();
    EXPECT_EQ(run("screenshot " + path + "\n"), 0) << err.str();
    // Loading the file back shows that it holds a readable picture, not just that something was
    // written.
    QImage image(QString::fromStdString(path));
    EXPECT_FALSE(image.isNull());
    EXPECT_EQ(run("screenshot /nonexistent-dir/x.png\n"), 1);
}

}  // namespace
}  // namespace testui
