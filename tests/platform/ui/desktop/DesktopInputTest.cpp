// The window host in a real X window: the pointer and the keyboard are driven through the X
// server (xdotool) and the clipboard is the X clipboard that other programs read and fill
// (xclip), as on a user's desktop.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/ui/controls/TextField.h"
#include "platform/ui/overlays/AlertView.h"
#include "tests/platform/ui/desktop/DesktopFixture.h"
#include "tests/support/EventLoop.h"

namespace {

using desktopTests::DesktopFixture;

// A form as the sign-in has it: a name, a password whose Return submits, and a count of
// submissions.
class FormScreen : public ui::ViewController {
  public:
    void viewDidLoad() override {
        setTitle("登 录");
        view()->setBackgroundColor(ui::Color::white(0.93));
        name = ui::View::create<ui::TextField>(ui::Rect(20, 20, 335, 44));
        name->setPlaceholder("请输入手机号或用户名");
        name->setBorderStyle(ui::TextBorderStyle::RoundedRect);
        password = ui::View::create<ui::TextField>(ui::Rect(20, 80, 335, 44));
        password->setPlaceholder("请输入登录密码");
        password->setBorderStyle(ui::TextBorderStyle::RoundedRect);
        password->setSecureTextEntry(true);
        password->addTarget(ui::ControlEventEditingDidEndOnExit, [this] { ++submitted; });
        view()->addSubview(name);
        view()->addSubview(password);
    }
    std::shared_ptr<ui::TextField> name;
    std::shared_ptr<ui::TextField> password;
    int submitted = 0;
};

class DesktopInputTest : public DesktopFixture {
  protected:
    void SetUp() override {
        screen = ui::ViewController::create<FormScreen>();
        show(screen);
    }
    std::shared_ptr<FormScreen> screen;
};

TEST_F(DesktopInputTest, AUserFillsTheFormWithTheMouseTheKeyboardAndTheClipboard) {
    ui::TextField& name = *screen->name;
    ui::TextField& password = *screen->password;
    clickAt(centre(name));
    ASSERT_TRUE(testsupport::waitUntil([&] { return name.isEditing(); }));
    typeText(QStringLiteral("parent01"));
    ASSERT_TRUE(testsupport::waitUntil([&] { return name.text() == "parent01"; })) << name.text();

    // Selected with the keyboard, copied to the desktop's clipboard.
    keys(QStringLiteral("shift+Home ctrl+c"));
    EXPECT_EQ(name.selectedRange(), (ui::TextRange{0, 8}));
    EXPECT_EQ(clipboard(), "parent01");

    // On to the password; a password never reaches the clipboard.
    keys(QStringLiteral("Tab"));
    ASSERT_TRUE(testsupport::waitUntil([&] { return password.isEditing(); }));
    typeText(QStringLiteral("secret1"));
    ASSERT_TRUE(testsupport::waitUntil([&] { return password.text() == "secret1"; }));
    keys(QStringLiteral("ctrl+a ctrl+c ctrl+x"));
    EXPECT_EQ(password.text(), "secret1");
    EXPECT_EQ(clipboard(), "parent01");

    // Another program's text pasted into the name.
    setClipboard("家长会");
    keys(QStringLiteral("shift+Tab End ctrl+v"));
    ASSERT_TRUE(testsupport::waitUntil([&] { return name.text() == "parent01家长会"; })) << name.text();

    // A drag with the mouse selects from where it began.
    const ui::Rect text = name.convertRect(name.textRect(), nullptr);
    moveTo({text.x() + 1, text.midY()});
    press();
    moveTo({text.x() + 40, text.midY()});
    release();
    ASSERT_TRUE(testsupport::waitUntil([&] { return name.selectedRange().length > 0; }));
    const ui::TextRange dragged = name.selectedRange();
    EXPECT_EQ(dragged.location, 0u);
    EXPECT_LT(dragged.length, 8u) << "40 points hold a few letters";
    keys(QStringLiteral("BackSpace"));
    EXPECT_EQ(name.text(), std::string("parent01家长会").substr(dragged.length));

    // Return in the password submits.
    clickAt(centre(password));
    ASSERT_TRUE(testsupport::waitUntil([&] { return password.isEditing(); }));
    keys(QStringLiteral("Return"));
    ASSERT_TRUE(testsupport::waitUntil([&] { return screen->submitted == 1; }));
    EXPECT_FALSE(password.isEditing());
}

TEST_F(DesktopInputTest, CtrlZUndoesARunOfTypingAndCtrlShiftZRedoesIt) {
    ui::TextField& name = *screen->name;
    clickAt(centre(name));
    ASSERT_TRUE(testsupport::waitUntil([&] { return name.isEditing(); }));
    typeText(QStringLiteral("parent"));
    keys(QStringLiteral("ctrl+a"));
    typeText(QStringLiteral("mother"));
    ASSERT_TRUE(testsupport::waitUntil([&] { return name.text() == "mother"; })) << name.text();
    keys(QStringLiteral("BackSpace BackSpace"));
    ASSERT_TRUE(testsupport::waitUntil([&] { return name.text() == "moth"; })) << name.text();

    // Each step back: the backspaces, the typing over the selection, the first typing.
    const char* undone[] = {"mother", "parent", ""};
    for (const char* text : undone) {
        keys(QStringLiteral("ctrl+z"));
        EXPECT_TRUE(testsupport::waitUntil([&] { return name.text() == text; }))
            << name.text() << " for " << text;
    }
    keys(QStringLiteral("ctrl+z"));
    EXPECT_EQ(name.text(), "") << "nothing more to undo";
    const char* redone[] = {"parent", "mother", "moth"};
    for (const char* text : redone) {
        keys(QStringLiteral("ctrl+shift+z"));
        EXPECT_TRUE(testsupport::waitUntil([&] { return name.text() == text; }))
            << name.text() << " for " << text;
    }
    // Typing after an undo leaves nothing to redo.
    keys(QStringLiteral("ctrl+z"));
    ASSERT_TRUE(testsupport::waitUntil([&] { return name.text() == "mother"; })) << name.text();
    typeText(QStringLiteral("s"));
    keys(QStringLiteral("ctrl+shift+z"));
    EXPECT_TRUE(testsupport::waitUntil([&] { return name.text() == "mothers"; })) << name.text();
}

TEST_F(DesktopInputTest, EscapeAnswersAnAlertAndCtrlQQuits) {
    auto alert =
        ui::View::create<ui::AlertView>("提示", "确定要退出么？", "确定", std::vector<std::string>{"取消"});
    long pressed = -1;
    alert->setClickHandler([&](long index) { pressed = index; });
    alert->show();
    keys(QStringLiteral("Escape"));
    ASSERT_TRUE(testsupport::waitUntil([&] { return pressed == 1; }));
    EXPECT_FALSE(alert->isVisible());
    keys(QStringLiteral("ctrl+q"));
    EXPECT_TRUE(testsupport::waitUntil([&] { return quits == 1; }));
}

}  // namespace
