/*
 * Works a running app from outside, through real pointer and key events that xdotool sends to its
 * window on an X server. Launching comes first: it finds the window and gives it the focus, which
 * later input needs. Test and script then take turns through files in the run's folder: the script
 * writes dumps that the test waits for, and the test creates signal files that the script waits
 * for. Positions are taken from a dump in the phone's own coordinates and turned into window
 * pixels just before each pointer command.
 */
#include "tests/e2e/desktop/DesktopAppTest.h"

#include <QFile>
#include <algorithm>
#include <cmath>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>

#include "tests/e2e/desktop/DesktopMain.h"
#include "tests/support/EventLoop.h"
#include "tests/support/XTools.h"

namespace e2e {

namespace {

// The limit for the window to appear and for each dump to arrive.
constexpr int kWaitMs = 60000;

std::string readWhole(const QString& path) {
    std::ifstream file(path.toStdString(), std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// "375x667" gives width 375 and height 667. A text without an "x" falls back to that same size;
// one with an "x" needs a number on both sides, or stod throws.
ui::Size parseSize(const std::string& text) {
    const auto x = text.find('x');
    if (x == std::string::npos) return {375, 667};
    return {std::stod(text.substr(0, x)), std::stod(text.substr(x + 1))};
}

}  // namespace

// Waits until the login message has gone, so that it is not in the dumps that follow.
std::string DesktopAppTest::signedIn(const std::string& account, const std::string& password) {
    return signInLines(account, password) + "idle\nwaitgone text=登录成功\nidle\n";
}

// The first match counts when several fields share a placeholder; none at all is no failure here,
// so a test can also check that a field is absent.
std::optional<core::Value> DesktopAppTest::withPlaceholder(const AppDump& dump,
                                                           const std::string& placeholder) {
    const auto views = dump.find([&](const core::Value& v) { return v["placeholder"].str() == placeholder; });
    if (views.empty()) return std::nullopt;
    return views.front();
}

ui::Point DesktopAppTest::listCentre(const AppDump& dump) {
    const auto tables = dump.ofClass("TableView");
    if (tables.empty()) {
        ADD_FAILURE() << "no list shows";
        return {};
    }
    const ui::Rect r = frameOf(tables.front());
    return {r.midX(), r.midY()};
}

// The pattern must match the whole text and its first group must be the number: "第([0-9]+)条" finds
// 42 in "第42条". Numbers keep the order of the dump's texts, and repeated ones stay.
std::vector<int> DesktopAppTest::numbersShown(const AppDump& dump, const std::string& pattern) {
    const std::regex numbered(pattern);
    std::vector<int> numbers;
    for (const std::string& text : dump.texts()) {
        std::smatch m;
        if (std::regex_match(text, m, numbered)) numbers.push_back(std::stoi(m[1]));
    }
    return numbers;
}

void DesktopAppTest::SetUp() {
    // A skip here leaves out the test's body but not TearDown, which therefore has to cope with an
    // app that never started.
    if (!desktopE2e::hasXServer()) GTEST_SKIP() << "no X server";
}

void DesktopAppTest::TearDown() {
    // A test that failed half way leaves its app running: it goes with the test.
    if (app_.process) {
        app_.process->kill();
        app_.process->waitForFinished(5000);
        // The process is given up before the base class tidies, so nothing of the app is still
        // running by then.
        app_.process.reset();
    }
    AppTest::TearDown();
}

void DesktopAppTest::launch(const std::string& script, Launch options) {
    options.environment["QT_QPA_PLATFORM"] = "xcb";
    options.environment["DISPLAY"] = desktopE2e::display();
    // Kept for windowPoint, which scales from this size to the window's.
    screen_ = parseSize(options.size);
    app_ = startApp(script, options);
    ASSERT_TRUE(app_.process) << "the app did not start";
    const QString pid = QString::number(app_.process->processId());
    ASSERT_TRUE(testsupport::waitUntil(
        [&] {
            // The search prints one window id per line and the first is taken; "123\n456\n" gives
            // "123". No output leaves the id empty and the wait goes on, unless the app has ended.
            const std::string found = testsupport::xdotool({"search", "--onlyvisible", "--pid", pid});
            window_ = QString::fromStdString(found.substr(0, found.find('\n')));
            return !window_.isEmpty() || app_.process->state() == QProcess::NotRunning;
        },
        kWaitMs));
    ASSERT_FALSE(window_.isEmpty()) << "the app showed no window (" << desktopE2e::xServerState() << ")\n"
                                    << app_.process->readAllStandardError().toStdString();
    // keys() and type() name no window, so what they send goes to whichever has the focus.
    testsupport::xdotool({"windowfocus", "--sync", window_});
}

AppDump DesktopAppTest::awaitDump(const std::string& name) {
    const QString path = app_.runDir + "/" + QString::fromStdString(name);
    AppDump dump;
    // Written while the test looks: a dump counts once it parses whole.
    testsupport::waitUntil(
        [&] {
            if (QFile::exists(path)) dump = AppDump::parse(readWhole(path));
            return !dump.isNull() || !app_.process || app_.process->state() == QProcess::NotRunning;
        },
        kWaitMs);
    // One last look: the app may have written the dump and ended between the check for the file
    // and the check of its state.
    if (dump.isNull() && QFile::exists(path)) dump = AppDump::parse(readWhole(path));
    if (dump.isNull()) {
        const std::string errors = app_.process ? app_.process->readAllStandardError().toStdString() : "";
        ADD_FAILURE() << "the script wrote no dump " << name << "\n" << errors;
        // The rest of the test would look into an empty dump: it ends here, and TearDown
        // stops the app.
        throw std::runtime_error("no dump " + name);
    }
    return dump;
}

std::string DesktopAppTest::runFile(const std::string& name) const {
    return (app_.runDir + "/" + QString::fromStdString(name)).toStdString();
}

// Opening for writing creates an empty file, and its being there is the whole signal. It stays, so
// each wait in a script needs a name of its own.
void DesktopAppTest::proceed(const std::string& name) {
    QFile signal(app_.runDir + "/" + QString::fromStdString(name));
    EXPECT_TRUE(signal.open(QIODevice::WriteOnly)) << "cannot write the signal " << name;
}

AppRun DesktopAppTest::finish() {
    return finishApp(app_);
}

std::string DesktopAppTest::windowTitle() {
    // xdotool ends its answer with a line break, which is not part of the title.
    std::string title = testsupport::xdotool({"getwindowname", window_});
    while (!title.empty() && title.back() == '\n') title.pop_back();
    return title;
}

DesktopAppTest::Geometry DesktopAppTest::windowGeometry() {
    // "WINDOW=..\nX=..\nY=..\nWIDTH=..\nHEIGHT=..\nSCREEN=.."
    std::istringstream lines(testsupport::xdotool({"getwindowgeometry", "--shell", window_}));
    Geometry g;
    for (std::string line; std::getline(lines, line);) {
        const auto eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = line.substr(0, eq);
        // The value starts right after the '=': "WIDTH=750" gives 750. The WINDOW and SCREEN lines
        // match no key below and are passed over.
        const int value = std::atoi(line.c_str() + eq + 1);
        if (key == "X") g.x = value;
        if (key == "Y") g.y = value;
        if (key == "WIDTH") g.width = value;
        if (key == "HEIGHT") g.height = value;
    }
    return g;
}

ui::Rect DesktopAppTest::frameOf(const core::Value& view) {
    const core::Value& f = view["frame"];
    return ui::Rect(f["x"].toDouble(), f["y"].toDouble(), f["width"].toDouble(), f["height"].toDouble());
}

namespace {

ui::Point centreOfFirst(const std::vector<core::Value>& views, const std::string& what) {
    if (views.empty()) {
        // Not fatal, as a function with a result cannot use ASSERT: the test is marked failed and
        // goes on with a default point.
        ADD_FAILURE() << "nothing shows " << what;
        return {};
    }
    const ui::Rect r = DesktopAppTest::frameOf(views.front());
    return {r.midX(), r.midY()};
}

}  // namespace

// Matches the exact text or the placeholder, so an empty input field can be found too.
ui::Point DesktopAppTest::centreOf(const AppDump& dump, const std::string& text) {
    return centreOfFirst(dump.find([&](const core::Value& v) {
        return v["text"].str() == text || v["placeholder"].str() == text;
    }),
                         text);
}

ui::Point DesktopAppTest::centreOfImage(const AppDump& dump, const std::string& image) {
    return centreOfFirst(dump.find([&](const core::Value& v) { return v["image"].str() == image; }),
                         "the picture " + image);
}

// The phone's screen is scaled to fit the window whole and centred in it.
QStringList DesktopAppTest::windowPoint(ui::Point p) {
    // Asked anew for each point, so a window resized or moved during the test is still hit. With a
    // 375x667 screen in a 1000x1334 window the scale is min(2.67, 2) = 2, leaving a margin of 125
    // on the left and 0 at the top; the point (100, 50) becomes (325, 100).
    const Geometry g = windowGeometry();
    const double scale = std::min(g.width / screen_.width, g.height / screen_.height);
    const double left = (g.width - screen_.width * scale) / 2;
    const double top = (g.height - screen_.height * scale) / 2;
    return {QString::number(std::lround(left + p.x * scale)),
            QString::number(std::lround(top + p.y * scale))};
}

void DesktopAppTest::moveTo(ui::Point p) {
    // With --sync the command returns once the pointer has moved, so a press or click sent next
    // lands at the new place.
    testsupport::xdotool(QStringList{"mousemove", "--sync", "--window", window_} + windowPoint(p));
}

// Acts where the pointer is, so move there first. The button stays down across commands until
// release().
void DesktopAppTest::press(int button) {
    testsupport::xdotool({"mousedown", QString::number(button)});
}

void DesktopAppTest::release(int button) {
    testsupport::xdotool({"mouseup", QString::number(button)});
}

// Returns with the mouse button still down, after telling the script through "held" that it may go
// on. The caller has to release it, and can use the returned point to drag away from the button
// first.
ui::Point DesktopAppTest::holdToTalk(const AppDump& voiceMode) {
    const ui::Point button = centreOf(voiceMode, "按住 说话");
    moveTo(button);
    press();
    proceed("held");
    return button;
}

void DesktopAppTest::click(ui::Point p, int button) {
    moveTo(p);
    testsupport::xdotool({"click", QString::number(button)});
}

void DesktopAppTest::drag(ui::Point from, ui::Point to, int steps) {
    testsupport::xdotoolDrag(pointerTarget(), from.x, from.y, to.x, to.y, steps);
}

void DesktopAppTest::flick(ui::Point from, ui::Point to, std::optional<ui::Point> thenClick) {
    QStringList then;
    // The click is handed over with the flick as further xdotool arguments, not sent by a separate
    // click(), so it can follow while the list is still moving. Without a point the list of
    // arguments stays empty.
    if (thenClick)
        then = QStringList{"mousemove"} + pointerTarget()(thenClick->x, thenClick->y) +
               QStringList{"click", "1"};
    testsupport::xdotoolFlick(pointerTarget(), from.x, from.y, to.x, to.y, then);
}

// Turns phone coordinates into xdotool's arguments for each point it is given. It holds the
// fixture's pointer, so it must not outlive the test.
testsupport::PointerTarget DesktopAppTest::pointerTarget() {
    return [this](double x, double y) { return QStringList{"--window", window_} + windowPoint({x, y}); };
}

void DesktopAppTest::wheel(ui::Point p, int clicks) {
    // Buttons 4 and 5 are the wheel's steps up and down. One command: the server takes the move
    // before the steps, and a synced move to where the pointer already is waits for a motion
    // that never comes.
    const QString button = clicks > 0 ? "5" : "4";
    testsupport::xdotool(
        QStringList{"mousemove", "--window", window_} + windowPoint(p) +
        QStringList{"click", "--repeat", QString::number(std::abs(clicks)), "--delay", "30", button});
}

void DesktopAppTest::keys(const QString& names) {
    // Names are parted by exactly one space, and a key is repeated by repeating its name: "Prior
    // Prior" presses Page Up twice.
    testsupport::xdotool(QStringList{"key", "--delay", "30"} + names.split(' '));
}

void DesktopAppTest::type(const QString& text) {
    // The text is one argument, so its spaces are typed as they stand.
    testsupport::xdotool({"type", "--delay", "20", text});
}

}  // namespace e2e
