/*
 * Checks a host window against a small screen held by a navigation controller: what it draws, when
 * it repaints, and how it handles keys, clicks, input-method events, closing and focus. The tests
 * send Qt events straight to the host's QWindow and read the outcome from grabbed images, the
 * repaint counter or the text field. The host is never handed the window; making the window key is
 * what brings it into the host's pictures. Screen bounds are global state, so they are saved
 * before a host exists and restored after it is gone.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWindow>
#include <sstream>
#include <vector>

#include "platform/core/Scheduler.h"
#include "platform/ui/base/Screen.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/TabBar.h"
#include "platform/ui/controllers/TabBarController.h"
#include "platform/ui/controllers/TabBarItem.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/TextField.h"
#include "platform/ui/host/Automation.h"
#include "platform/ui/host/WindowHost.h"
#include "platform/ui/overlays/AlertView.h"
#include "platform/ui/view/Window.h"
#include "tests/support/EventLoop.h"

namespace testui {
namespace {

// A small screen: a navigation bar with a title, a Chinese label, a button and a field.
class SmallScreen : public ui::ViewController {
  public:
    void viewDidLoad() override {
        setTitle("班级通知");
        view()->setBackgroundColor(ui::Color::white(0.93));
        label = ui::View::create<ui::Label>(ui::Rect(20, 20, 335, 30));
        label->setText("家长会将于周五下午三点举行");
        view()->addSubview(label);
        auto button = ui::View::create<ui::Button>(ui::Rect(20, 70, 120, 44));
        button->setTitle("确定");
        button->setTitleColor(ui::Color::whiteColor());
        button->setBackgroundColor(ui::Color::rgb255(0x3c, 0xca, 0x9a));
        view()->addSubview(button);
        auto field = ui::View::create<ui::TextField>(ui::Rect(20, 130, 335, 40));
        field->setPlaceholder("请输入手机号");
        field->setBorderStyle(ui::TextBorderStyle::RoundedRect);
        view()->addSubview(field);
        // The local variable hides the member of the same name, so `this->` is needed to keep the
        // field where the tests can reach it.
        this->field = field;
    }
    std::shared_ptr<ui::Label> label;
    std::shared_ptr<ui::TextField> field;
};

// Pixels that are not (nearly) white.
int inkedPixels(const QImage& image) {
    // Every second pixel of every second row is sampled, so the result is about a quarter of the
    // inked area: a 750 x 1334 image gives 375 * 667 samples. The screen's 0.93 white background
    // has a grey value near 237 and is not counted, while the green button, near 145, is.
    int n = 0;
    for (int y = 0; y < image.height(); y += 2) {
        for (int x = 0; x < image.width(); x += 2) n += qGray(image.pixel(x, y)) < 200;
    }
    return n;
}

class WindowHostTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Must come before the host is built, because the host sets the screen bounds itself and
        // the old value would be lost.
        saved = ui::Screen::bounds();
        host = std::make_unique<ui::WindowHost>();
        // Reads the bounds after the host has set them, so the window gets the size of the host's
        // screen.
        window = ui::View::create<ui::Window>(ui::Screen::bounds());
        screen = ui::ViewController::create<SmallScreen>();
        window->setRootViewController(ui::ViewController::create<ui::NavigationController>(screen));
        window->makeKeyAndVisible();
    }
    void TearDown() override {
        // The host goes first, while the window it shows still exists, and the bounds are restored
        // only when neither is left to react to them.
        host.reset();
        window.reset();
        ui::Screen::setBounds(saved);
    }
    ui::Rect saved;
    std::unique_ptr<ui::WindowHost> host;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<SmallScreen> screen;
};

TEST_F(WindowHostTest, AScreenshotOfTheKeyWindowShowsTheScreen) {
    EXPECT_EQ(window->bounds().size, (ui::Size{375, 667})) << "the host sizes the phone's screen";
    // The picture is taken without calling show(), so this test needs no visible window. Its size
    // is in pixels, not points: at scale 2, 375 points give 750 pixels.
    const QImage image = host->grab();
    EXPECT_EQ(image.width(), static_cast<int>(375 * ui::Screen::scale()));
    EXPECT_GT(inkedPixels(image), 500);

    // Written beside the test program, so the place does not depend on the working directory.
    // Reading the file back proves that it is a decodable image of the same size.
    const QString path =
        QDir(QCoreApplication::applicationDirPath()).filePath("window-host-small-screen.png");
    ASSERT_TRUE(host->saveScreenshot(path.toStdString()));
    EXPECT_EQ(QImage(path).size(), image.size());

    // The title bar region is drawn (not left white).
    const QImage bar = image.copy(0, 0, image.width(), static_cast<int>(64 * ui::Screen::scale()));
    EXPECT_GT(inkedPixels(bar), 20);
}

TEST_F(WindowHostTest, RepaintsOnlyWhenThePictureChanges) {
    host->show();
    ASSERT_TRUE(testsupport::waitUntil([&] { return host->repaintCount() > 0; }, 3000));
    // Showing a window can cause several paints in a row. They have to die down before the count
    // is taken, or a late one would look like a repaint without a change.
    testsupport::spinEventLoop(100);
    const long settled = host->repaintCount();
    testsupport::spinEventLoop(150);
    EXPECT_EQ(host->repaintCount(), settled) << "nothing changed";

    // Both changes are made before the event loop runs again, so the host has no chance to paint
    // between them.
    screen->label->setText("已更新");
    screen->label->setText("再次更新");
    ASSERT_TRUE(testsupport::waitUntil([&] { return host->repaintCount() > settled; }, 3000));
    testsupport::spinEventLoop(100);
    EXPECT_LE(host->repaintCount(), settled + 2) << "changes within a frame make one repaint";

    // Content that changed where the host cannot see it (a movie's frame) asks to be painted.
    const long before = host->repaintCount();
    // No property of the label changes here, so the explicit request is the only reason for the
    // repaint awaited below.
    screen->label->setNeedsDisplay();
    ASSERT_TRUE(testsupport::waitUntil([&] { return host->repaintCount() > before; }, 3000));
}

// Input as the desktop delivers it to the Qt window.
void key(QWindow* w, int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {}) {
    // sendEvent delivers synchronously and leaves ownership with the caller. The events can
    // therefore live on the stack, and their effect can be checked as soon as this function
    // returns.
    QKeyEvent press(QEvent::KeyPress, qtKey, modifiers, text);
    QCoreApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, qtKey, modifiers, text);
    QCoreApplication::sendEvent(w, &release);
}
void click(QWindow* w, QPointF at) {
    for (auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        // The last button argument is the state after the event: the left button is held after the
        // press, and none after the release.
        QMouseEvent event(type, at, at, w->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &event);
    }
}

TEST_F(WindowHostTest, KeysAndClicksOfTheQtWindowEditTheField) {
    QWindow* w = host->qwindow();
    // The field's position is only dependable after layout, and it must be converted to window
    // coordinates because the field lies in a nested view.
    window->layoutIfNeeded();
    const ui::Rect f = screen->field->convertRect(screen->field->bounds(), nullptr);
    click(w, QPointF(f.midX(), f.midY()));
    ASSERT_TRUE(screen->field->isEditing());
    // Qt's letter key codes are consecutive, so "c" becomes Key_A + 2, while the event's text
    // carries the lower-case letter that is typed.
    for (const char* c : {"a", "b", "c"})
        key(w, Qt::Key_A + (c[0] - 'a'), Qt::NoModifier, QString::fromLatin1(c));
    // From "abc" with the caret at the end, Left puts it before "c", and Shift+Home then selects
    // "ab". Copying leaves the selection in place, so Delete removes "ab" and "c" remains.
    key(w, Qt::Key_Left);
    key(w, Qt::Key_Home, Qt::ShiftModifier);
    // The event carries the control character as its text, as a real Ctrl+C can. The later
    // comparison with "c" also shows that it was not inserted.
    key(w, Qt::Key_C, Qt::ControlModifier, QStringLiteral("\x03"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("ab"));
    key(w, Qt::Key_Delete);
    EXPECT_EQ(screen->field->text(), "c");
    // After the deletion the caret stands before "c", where Backspace would find nothing to
    // remove.
    key(w, Qt::Key_End);
    key(w, Qt::Key_Backspace);
    EXPECT_EQ(screen->field->text(), "");
}

TEST_F(WindowHostTest, AnInputMethodComposesAtTheCaret) {
    QWindow* w = host->qwindow();
    ASSERT_TRUE(screen->field->becomeFirstResponder());
    // A query event is filled in by its receiver, so the values can be read from it once sendEvent
    // returns.
    QInputMethodQueryEvent enabled(Qt::ImEnabled | Qt::ImHints);
    QCoreApplication::sendEvent(w, &enabled);
    EXPECT_TRUE(enabled.value(Qt::ImEnabled).toBool());
    EXPECT_EQ(enabled.value(Qt::ImHints).toInt(), int(Qt::ImhNone));

    QInputMethodEvent compose(QStringLiteral("jia"), {});
    QCoreApplication::sendEvent(w, &compose);
    EXPECT_EQ(screen->field->markedText(), "jia");
    QInputMethodQueryEvent where(Qt::ImCursorRectangle);
    QCoreApplication::sendEvent(w, &where);
    const QRectF caret = where.value(Qt::ImCursorRectangle).toRectF();
    const ui::Rect f = screen->field->convertRect(screen->field->bounds(), nullptr);
    EXPECT_GT(caret.left(), f.x() + 10) << "after the composed text, not the field's edge";
    EXPECT_LT(caret.height(), f.height());

    // This event has no composing text, so it ends the composition: the committed character takes
    // the place of "jia" instead of following it.
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("家"));
    QCoreApplication::sendEvent(w, &commit);
    EXPECT_EQ(screen->field->text(), "家");
    EXPECT_EQ(screen->field->markedText(), "");

    // The field is still first responder, so the hints have to follow a change made during
    // editing. Only the hidden-text bit is tested, as other hints may be set with it.
    screen->field->setSecureTextEntry(true);
    QInputMethodQueryEvent hints(Qt::ImHints);
    QCoreApplication::sendEvent(w, &hints);
    EXPECT_TRUE(hints.value(Qt::ImHints).toInt() & Qt::ImhHiddenText) << "no composing into a password";
}

TEST_F(WindowHostTest, CtrlQAndClosingTheWindowQuit) {
    int quits = 0;
    // The handler only counts, so the host lives on and both ways of quitting can be tried on it.
    host->setQuitHandler([&] { ++quits; });
    // With the field focused, a shortcut that was passed on as typing would show up in its text.
    ASSERT_TRUE(screen->field->becomeFirstResponder());
    key(host->qwindow(), Qt::Key_Q, Qt::ControlModifier, QStringLiteral("\x11"));
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(screen->field->text(), "") << "not typed";
    QCloseEvent close;
    QCoreApplication::sendEvent(host->qwindow(), &close);
    EXPECT_EQ(quits, 2);
}

TEST_F(WindowHostTest, AnotherWindowTakesTheFocusAndGivesItBackThroughTheAutomation) {
    host->show();
    ASSERT_TRUE(testsupport::waitUntil([&] { return host->isActive(); }, 30000));
    // Connected only once the window is active, so the first activation is not recorded and the
    // list holds just the changes made by the script.
    std::vector<bool> changes;
    QObject::connect(host->qwindow(), &QWindow::activeChanged, [&] { changes.push_back(host->isActive()); });
    ui::Automation automation(host.get());
    std::ostringstream out, err;
    automation.setStreams(out, err);
    std::istringstream script("deactivate\nactivate\n");
    EXPECT_EQ(automation.run(script), 0) << err.str();
    EXPECT_EQ(changes, (std::vector<bool>{false, true}));
    EXPECT_TRUE(host->isActive());
}

TEST(WindowHostScreens, AnAlertOverTabsDimsTheScreenAndShowsItsBox) {
    // This test has no fixture, so it saves the bounds itself. The inner block destroys the host
    // and window before the bounds are put back.
    const ui::Rect saved = ui::Screen::bounds();
    {
        ui::WindowHost host(ui::WindowHost::kSmallSize);
        auto window = ui::View::create<ui::Window>(ui::Screen::bounds());
        auto first = ui::ViewController::create<SmallScreen>();
        auto second = ui::ViewController::create<SmallScreen>();
        first->tabBarItem().setTitle("班级");
        second->tabBarItem().setTitle("我的");
        second->tabBarItem().setBadgeValue("3");
        auto tabs = ui::ViewController::create<ui::TabBarController>();
        tabs->setViewControllers({ui::ViewController::create<ui::NavigationController>(first),
                                  ui::ViewController::create<ui::NavigationController>(second)});
        window->setRootViewController(tabs);
        window->makeKeyAndVisible();
        auto alert = ui::View::create<ui::AlertView>("提示", "确定要退出么？", "确定",
                                                     std::vector<std::string>{"取消"});
        alert->show();

        const QImage image = host.grab();
        const QString path = QDir(QCoreApplication::applicationDirPath()).filePath("window-host-alert.png");
        ASSERT_TRUE(image.save(path));
        // Sample positions are points times the scale: at scale 2, (160, 284) is pixel (320, 568).
        // The point (10, 300) lies on plain background, whose grey of about 237 falls below 200
        // only when dimmed.
        const double s = ui::Screen::scale();
        // The dimmed backdrop is grey, the alert's box in the middle light again.
        EXPECT_LT(qGray(image.pixel(static_cast<int>(10 * s), static_cast<int>(300 * s))), 200);
        EXPECT_GT(qGray(image.pixel(static_cast<int>(160 * s), static_cast<int>(284 * s))), 200);
        alert->dismissWithClickedButtonIndex(0, false);
    }
    ui::Screen::setBounds(saved);
}

}  // namespace
}  // namespace testui
