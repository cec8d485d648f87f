#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/base/Geometry.h"
#include "tests/e2e/AppTest.h"
#include "tests/support/XTools.h"

namespace e2e {

// The app in a real X window on the private X server of the test binary, driven by the
// pointer and the keyboard through xdotool while its script waits. The script and the test
// take turns: the script shows where it is with "dump NAME.json" and waits with
// "waitfile NAME"; the test reads the dump with awaitDump, acts on the window, and lets the
// script go on with proceed.
//
//   launch(signInLines() + "idle\ndump home.json\nwaitfile clicked\ndump after.json\n");
//   const AppDump home = awaitDump("home.json");
//   click(centreOf(home, "班级"));
//   proceed("clicked");
//   const AppRun run = finish();
class DesktopAppTest : public AppTest {
  public:
    // Script lines that open the conversation with the class's other parent, 张一凡妈妈.
    // The question a screen with unsent input asks before it is left.
    static constexpr const char* kLeaveQuestion = "输入的内容还没有发送，离开后将不再保留。";
    static constexpr const char* kConversationLines =
        "push ChatViewController {\"chatter\":\"zel1101\",\"title\":\"张一凡妈妈\"}\nidle\n";

    // The centre of the first view of the dump that shows this text (or placeholder), in the
    // phone's points; fails the test when none shows.
    static ui::Point centreOf(const AppDump& dump, const std::string& text);
    // The same for the first view that shows this picture (by its name, "nav_back").
    static ui::Point centreOfImage(const AppDump& dump, const std::string& image);
    static ui::Rect frameOf(const core::Value& view);
    // The first view that shows with this placeholder (null when none does).
    static std::optional<core::Value> withPlaceholder(const AppDump& dump, const std::string& placeholder);
    // The centre of the first list that shows; fails the test when none does.
    static ui::Point listCentre(const AppDump& dump);
    // The number in each text that shows and matches the pattern whole, its one group the number
    // ("([0-9]+)楼").
    static std::vector<int> numbersShown(const AppDump& dump, const std::string& pattern);

  protected:
    void SetUp() override;
    void TearDown() override;

    // Script lines that sign in as a parent (see AppTest::signInLines) and wait until the
    // sign-in's hint has gone.
    static std::string signedIn(const std::string& account = "13800000001",
                                const std::string& password = "parent01");

    // Starts the app with the script on the X server and waits for its window.
    void launch(const std::string& script, Launch options = {});
    // The dump the script writes under this name, once it is whole. None within a minute fails
    // the test and ends it (by an exception, which the test framework reports).
    AppDump awaitDump(const std::string& name);
    // A file the script wrote into its folder (a screenshot), by its name.
    std::string runFile(const std::string& name) const;
    // Lets a script waiting with "waitfile NAME" go on.
    void proceed(const std::string& name);
    // Waits for the app to end by itself.
    AppRun finish();

    // The X window of the app now running, and its title and its place and size on the screen
    // (X pixels).
    const QString& currentWindow() const { return window_; }
    std::string windowTitle();
    struct Geometry {
        int x = 0, y = 0, width = 0, height = 0;
    };
    Geometry windowGeometry();

    // The pointer and the keys, at the phone's points (mapped into the window as it is scaled).
    void moveTo(ui::Point p);
    void press(int button = 1);
    void release(int button = 1);
    void click(ui::Point p, int button = 1);
    // The conversation's "按住 说话" (from the voice-mode dump) pressed and held, and the script's
    // "waitfile held" let go; returns the button's centre, for the rest of the gesture.
    ui::Point holdToTalk(const AppDump& voiceMode);
    // Pressed at `from`, moved in steps of a few points to `to`, released there.
    void drag(ui::Point from, ui::Point to, int steps = 12);
    // A quick throw from one point to another, released while still moving (a flick); with
    // `thenClick`, a click there in the same breath, before a busy machine lets the glide end.
    void flick(ui::Point from, ui::Point to, std::optional<ui::Point> thenClick = std::nullopt);
    // Wheel clicks over a point: positive down, negative up.
    void wheel(ui::Point p, int clicks);
    void keys(const QString& names);
    void type(const QString& text);

  private:
    QStringList windowPoint(ui::Point p);
    // The app window's point p, as xdotool's mousemove takes it.
    testsupport::PointerTarget pointerTarget();

    Started app_;
    QString window_;
    ui::Size screen_{375, 667};
};

}  // namespace e2e
