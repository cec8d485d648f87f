// The sign-in and registration screens with a desktop keyboard: Tab between the fields, typing
// and Return through the window's key entry, as the window host delivers them.
#include <gtest/gtest.h>

#include "SigninFixture.h"
#include "platform/ui/view/Keyboard.h"
#include "src/account/AccountRegistViewController.h"
#include "src/common/controllers/userInfoManager.h"
#include "src/common/keyboardbar/RFKeyboardToolbar.h"
#include "tests/support/EventLoop.h"

namespace {

using testsupport::Reply;

// Keys and text go to the window, not to a field, so these tests also cover how focus is chosen.
// Fields are told apart by their placeholders, which therefore have to differ within one screen.
class SigninKeyboardTest : public SigninFixture {
  protected:
    // The field being edited: its placeholder, or "" when none is.
    static std::string editing() {
        // The cast gives null both when nothing has the focus and when the focus is on something
        // other than a text field, so both read as "".
        auto* field = dynamic_cast<ui::TextField*>(ui::Responder::currentFirstResponder());
        return field ? field->placeholder() : "";
    }
    // Returns the focused field after each single press, so the result has one entry per press and
    // shows the order as well as the end point.
    std::vector<std::string> press(ui::Key key, int times, unsigned modifiers = ui::KeyModifierNone) {
        std::vector<std::string> seen;
        for (int i = 0; i < times; ++i) {
            window->sendKey(key, modifiers);
            seen.push_back(editing());
        }
        return seen;
    }
};

TEST_F(SigninKeyboardTest, TabMovesBetweenTheSignInFieldsInOrder) {
    presentLogin();
    // Nothing is focused at first, so the first Tab enters the first field; the third wraps from
    // the last field back to it.
    EXPECT_EQ(press(ui::Key::Tab, 3),
              (std::vector<std::string>{"请输入手机号或用户名", "请输入登录密码", "请输入手机号或用户名"}));
    // Starts on the name field, where the three Tabs ended, so the first step back wraps to the
    // password.
    EXPECT_EQ(press(ui::Key::Tab, 2, ui::KeyModifierShift),
              (std::vector<std::string>{"请输入登录密码", "请输入手机号或用户名"}));
}

TEST_F(SigninKeyboardTest, TabMovesBetweenTheRegistrationFieldsInOrder) {
    auto& login = presentLogin();
    tap(login.registerButton());
    finishAnimations();
    ASSERT_NE(topOfSignInStack<AccountRegistViewController>(), nullptr);
    // Four presses over three fields, so the last one proves the wrap.
    EXPECT_EQ(press(ui::Key::Tab, 4), (std::vector<std::string>{"请输入手机号或邮箱", "请输入密码",
                                                                "请输入确认密码", "请输入手机号或邮箱"}))
        << "the sign-in screen's fields beneath are out of reach";
    EXPECT_EQ(press(ui::Key::Tab, 1, ui::KeyModifierShift), (std::vector<std::string>{"请输入确认密码"}));
}

TEST_F(SigninKeyboardTest, ReturnGoesFromTheNameToThePasswordAndThenSignsIn) {
    // Both answers must be in place before the second Return, which submits the form.
    server.answer("userlogin", Reply::json(kUserRecord));
    chat->addAccount("zel12", kChatPassword);
    auto& login = presentLogin();
    window->sendKey(ui::Key::Tab);
    window->sendText("13800000001");
    window->sendKey(ui::Key::Return);
    EXPECT_EQ(editing(), "请输入登录密码") << "the screen moves on to the password";
    EXPECT_EQ(login.nameField().text(), "13800000001");
    window->sendText("secret1");
    window->sendKey(ui::Key::Return);
    EXPECT_EQ(editing(), "") << "the keyboard closed";
    // The reply arrives through the event loop, so the signed-in state has to be waited for.
    ASSERT_TRUE(testsupport::waitUntil([] { return userInfoManager::shared().isLogin(); }));
    const auto sent = requestsOf("userlogin");
    // Stops here on a wrong count, since sent[0] is read next.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].field("username"), "13800000001");
    EXPECT_EQ(sent[0].field("password"), "secret1");
    ASSERT_TRUE(testsupport::waitUntil([&] { return asking->logins == 1; }));
    finishAnimations();
    EXPECT_EQ(signInStack(), nullptr);
}

TEST_F(SigninKeyboardTest, ReturnInAnIncompleteFormShowsTheCheckAndReturnClosesTheAlert) {
    presentLogin();
    // With nothing focused, going backwards enters the last field, which leaves the name empty for
    // the check to find.
    window->sendKey(ui::Key::Tab, ui::KeyModifierShift);
    ASSERT_EQ(editing(), "请输入登录密码");
    window->sendText("12345");
    window->sendKey(ui::Key::Return);
    ASSERT_EQ(alertMessages(), std::vector<std::string>{"请输入用户名"});
    expectNothingSent("userlogin");
    // The same key now goes to the alert; it neither submits the form again nor reaches the
    // password field.
    window->sendKey(ui::Key::Return);
    EXPECT_TRUE(alertMessages().empty()) << "Return pressed the alert's only button";
}

TEST_F(SigninKeyboardTest, TheKeyboardReportsTheBarItsFieldsCarry) {
    std::vector<ui::Rect> frames;
    // The observer writes to frames by reference, so frames is declared before the handle and is
    // destroyed after it.
    auto observation = core::NotificationCenter::defaultCenter().addObserver(
        ui::KeyboardWillShowNotification, [&](const core::Notification& note) {
            frames.push_back(ui::Keyboard::rectFromValue(note.userInfo[ui::KeyboardFrameEndUserInfoKey]));
        });
    auto& login = presentLogin();
    window->sendKey(ui::Key::Tab);
    const ui::Rect screen = window->bounds();
    ASSERT_EQ(frames.size(), 1u);
    // There are no on-screen keys on a desktop, so the reported frame is just the bar: full width,
    // kHeight tall, its top at the screen height less kHeight.
    EXPECT_EQ(frames[0], ui::Rect(0, screen.height() - RFKeyboardToolbar::kHeight, screen.width(),
                                  RFKeyboardToolbar::kHeight));
    auto* bar = login.nameField().inputAccessoryView();
    ASSERT_NE(bar, nullptr);
    // Converting to nullptr gives window coordinates, which makes the bar and the button
    // comparable with the reported frame although they sit in different views.
    EXPECT_EQ(bar->convertRect(bar->bounds(), nullptr), frames[0]) << "docked at the bottom";
    EXPECT_GT(bar->convertRect(bar->bounds(), nullptr).minY(),
              login.loginButton().convertRect(login.loginButton().bounds(), nullptr).maxY())
        << "the bar covers nothing of the form";
}

}  // namespace
