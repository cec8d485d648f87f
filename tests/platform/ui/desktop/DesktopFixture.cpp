/*
 * Shows a screen in a host window on an X server and drives it from outside with xdotool and
 * xclip, so input arrives through the window system instead of being sent to Qt objects. show()
 * has to succeed first, since it creates the host and window the pointer helpers rely on. Callers
 * give points in window coordinates, which windowPoint() turns into the desktop coordinates that
 * xdotool expects.
 */
#include "tests/platform/ui/desktop/DesktopFixture.h"

#include <QWindow>

#include "platform/ui/base/Screen.h"
#include "platform/ui/controllers/NavigationController.h"
#include "tests/platform/ui/desktop/XvfbMain.h"
#include "tests/support/EventLoop.h"
#include "tests/support/XTools.h"

namespace desktopTests {

using testsupport::xdotool;

// A skip or a failed assertion in here returns from this function only, so the calling test body
// runs on unless it checks for that.
void DesktopFixture::show(ui::ViewControllerPtr screen) {
    if (!hasXServer()) GTEST_SKIP() << "no X server";
    saved = ui::Screen::bounds();
    host = std::make_unique<ui::WindowHost>();
    window = ui::View::create<ui::Window>(ui::Screen::bounds());
    window->setRootViewController(ui::ViewController::create<ui::NavigationController>(std::move(screen)));
    window->makeKeyAndVisible();
    host->setQuitHandler([this] { ++quits; });
    host->show();
    ASSERT_TRUE(testsupport::waitUntil([&] { return host->qwindow()->isExposed(); }, 30000));
    wid = QString::number(host->qwindow()->winId());
    // Keystrokes go to the focused X window. `--sync` waits for the X side, and the wait below
    // lets Qt process the focus change too.
    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), wid});
    ASSERT_TRUE(testsupport::waitUntil([&] { return host->qwindow()->isActive(); }, 30000));
}

void DesktopFixture::TearDown() {
    // After a skip there is no host and `saved` was never filled, so restoring the bounds would
    // set a meaningless value.
    if (!host) return;
    window->endEditing(true);
    host.reset();
    window.reset();
    ui::Screen::setBounds(saved);
}

QStringList DesktopFixture::windowPoint(ui::Point p) {
    // Fractions are cut off before mapping: (10.6, 20.2) is treated as (10, 20).
    const QPoint at = host->qwindow()->mapToGlobal(QPoint(int(p.x), int(p.y)));
    return {QString::number(at.x()), QString::number(at.y())};
}

void DesktopFixture::moveTo(ui::Point p) {
    xdotool(QStringList{QStringLiteral("mousemove"), QStringLiteral("--sync")} + windowPoint(p));
}

// Buttons are numbered as in X: 1 is left, 2 middle, 3 right.
void DesktopFixture::clickAt(ui::Point p, int button) {
    moveTo(p);
    xdotool({QStringLiteral("click"), QString::number(button)});
}

// The button stays down until release() is called, so moves in between act as a drag.
void DesktopFixture::press(int button) {
    xdotool({QStringLiteral("mousedown"), QString::number(button)});
}

void DesktopFixture::release(int button) {
    xdotool({QStringLiteral("mouseup"), QString::number(button)});
}

void DesktopFixture::drag(ui::Point from, ui::Point to, int steps) {
    testsupport::xdotoolDrag(
        [this](double x, double y) {
            return windowPoint({x, y});
        },
        from.x, from.y, to.x, to.y, steps);
}

void DesktopFixture::flick(ui::Point from, ui::Point to) {
    testsupport::xdotoolFlick(
        [this](double x, double y) {
            return windowPoint({x, y});
        },
        from.x, from.y, to.x, to.y);
}

ui::Point DesktopFixture::centre(ui::View& view) {
    // Pending layout is applied first, so the centre is where the view will really be when the
    // pointer gets there.
    window->layoutIfNeeded();
    const ui::Rect r = view.convertRect(view.bounds(), nullptr);
    return {r.midX(), r.midY()};
}

// Spaces separate keys pressed one after another: "ctrl+a BackSpace" is two strokes.
void DesktopFixture::keys(const QString& names) {
    xdotool(QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("20")} +
            names.split(' '));
}

void DesktopFixture::typeText(const QString& text) {
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), text});
}

// xclip is a separate X client, so this reads what other programs would get on paste.
std::string DesktopFixture::clipboard() {
    return testsupport::runTool(QStringLiteral("xclip"), {QStringLiteral("-selection"),
                                                          QStringLiteral("clipboard"), QStringLiteral("-o")});
}

void DesktopFixture::setClipboard(const std::string& text) {
    testsupport::runTool(QStringLiteral("xclip"),
                         {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-i")},
                         QByteArray::fromStdString(text));
}

}  // namespace desktopTests
