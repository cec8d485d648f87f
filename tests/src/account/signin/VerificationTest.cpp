/*
 * Walks through the password reset: choosing SMS or mail, asking for a code, comparing the typed
 * code, and setting the new password. The fixture's helpers drive the real screens by taps and
 * typing, each building on the one before, while the test server holds the prepared replies and
 * records the requests. What the code reply carries is handed on to the password screen and ends
 * up in its form. Parameterized suites cover the input checks and the failing replies; in their
 * tables an empty error text means that the request is expected to go out. The last tests enter
 * the same screens from a signed-in tab and in registration mode.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "SigninFixture.h"
#include "src/account/restPssworldViewController.h"
#include "src/account/verifyCodeViewController.h"
#include "src/account/verifyTypeSelectViewController.h"
#include "src/common/controllers/ScreenRegistry.h"
#include "src/common/controllers/userInfoManager.h"
#include "src/common/help/StaticUtils.h"
#include "tests/support/EventLoop.h"

namespace {

using testsupport::Reply;

// The code mixes upper and lower case, so that a comparison ignoring case would be noticed.
constexpr const char* kCaptchaReply =
    R"({"code":"200","message":"验证码已发送到您的手机","captcha":"AbC123","username":"13800000001","userid":"12"})";

// The helpers return references to screens that the navigation stack owns, so a reference is good
// only while its screen stays on the stack.
class VerificationTest : public SigninFixture {
  protected:
    // "忘记密码", then the SMS (type 0) or mail (type 1) choice.
    verifyCodeViewController& openCodeScreen(long type) {
        auto& login = presentLogin();
        tap(login.forgetButton());
        finishAnimations();
        auto* choice = topOfSignInStack<verifyTypeSelectViewController>();
        // ASSERT macros work only in functions returning void, so a missing screen is reported by
        // throwing, which ends the test as failed.
        if (!choice) throw std::runtime_error("no verification choice");
        tap(type == 0 ? choice->smsButton() : choice->mailButton());
        finishAnimations();
        auto* code = topOfSignInStack<verifyCodeViewController>();
        if (!code) throw std::runtime_error("no code screen");
        return *code;
    }
    // Asks for a code for that number and waits for the reply.
    void askForCode(verifyCodeViewController& screen, const std::string& ids = "13800000001") {
        type(screen.idField(), ids);
        tapAndWaitForReply(screen.getCodeButton());
    }
    // The whole way to the password screen, with the code the server sent.
    restPssworldViewController& openPasswordScreen() {
        // The reply has to be prepared before the code is asked for. The code screen is opened for
        // SMS, and the typed code matches the reply exactly, as the comparison demands.
        server.answer("getcaptcha", Reply::json(kCaptchaReply));
        auto& code = openCodeScreen(0);
        askForCode(code);
        type(code.codeField(), "AbC123");
        tap(code.nextButton());
        finishAnimations();
        auto* reset = topOfSignInStack<restPssworldViewController>();
        if (!reset) throw std::runtime_error("no password screen");
        return *reset;
    }
};

TEST_F(VerificationTest, TheChoicesOpenTheCodeScreenForTheirKindInModifyMode) {
    // Both kinds run in one test, so each round must leave the window as it found it.
    for (long type : {0L, 1L}) {
        auto& code = openCodeScreen(type);
        EXPECT_EQ(code.type, type);
        EXPECT_TRUE(code.isModifyPassword);
        EXPECT_EQ(code.getTitle(), "填写验证码");
        EXPECT_EQ(code.idField().placeholder(), type == 0 ? "请输入手机号码" : "请输入邮箱号码");
        EXPECT_EQ(code.getCodeButton().title(), "获取验证码");
        // Closes the whole sign-in stack without animation, so that the next round can present the
        // sign-in screen again.
        signInStack()->dismissViewController(false);
        finishAnimations();
    }
}

TEST_F(VerificationTest, TheMeTabOpensTheChoiceByClassName) {
    // Screens are made here from a string, so renaming the class without its registration would
    // break this entry at run time and not at compile time.
    auto screen = ScreenRegistry::make("verifyTypeSelectViewController");
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->className(), "verifyTypeSelectViewController");
}

// The error decides which half of the test runs; typeField matters only for the cases that are
// sent.
struct CodeCheckCase {
    const char* name;
    long type;
    const char* typed;
    const char* error;      // "" when the request goes out
    const char* typeField;  // the form's "type"
};

class CodeRequestCheckTest : public VerificationTest, public ::testing::WithParamInterface<CodeCheckCase> {};

TEST_P(CodeRequestCheckTest, ChecksTheAddressForItsKindBeforeAsking) {
    const CodeCheckCase& c = GetParam();
    server.answer("getcaptcha", Reply::json(kCaptchaReply));
    auto& code = openCodeScreen(c.type);
    // An empty entry leaves the field untouched instead of typing an empty text.
    if (*c.typed) type(code.idField(), c.typed);
    tap(code.getCodeButton());
    // A refused address sends no request, so there is nothing further to inspect and the test
    // returns early.
    if (*c.error) {
        expectRefusedByCheck(c.error);
        EXPECT_TRUE(code.getCodeButton().isUserInteractionEnabled()) << "no countdown";
        return;
    }
    ASSERT_TRUE(waitForReply());
    ASSERT_EQ(server.requestCount(), 1u);
    const auto request = server.lastRequest();
    // Comparing vectors checks the order of the form's fields as well as their names.
    EXPECT_EQ(request.fieldNames(),
              (std::vector<std::string>{"username", "type", "acttype", "regsource", "keystr"}));
    EXPECT_EQ(request.field("username"), c.typed);
    // The form counts the kinds from one: the screen's type 0 goes out as "1" and type 1 as "2".
    EXPECT_EQ(request.field("type"), c.typeField);
    EXPECT_EQ(request.acttype(), "getcaptcha");
}

// Each kind is tried empty, malformed and valid. 12800000001 has the right length but a refused
// prefix, wang@example lacks a top-level domain, and a valid mail address must still fail on the
// phone screen.
INSTANTIATE_TEST_SUITE_P(
    Kinds, CodeRequestCheckTest,
    ::testing::Values(CodeCheckCase{"phoneEmpty", 0, "", "请输入手机号码", ""},
                      CodeCheckCase{"phoneWrong", 0, "12800000001", "请输入正确格式的手机号码", ""},
                      CodeCheckCase{"phoneGivenMail", 0, "wang@example.com", "请输入正确格式的手机号码", ""},
                      CodeCheckCase{"mailEmpty", 1, "", "请输入邮箱地址", ""},
                      CodeCheckCase{"mailWrong", 1, "wang@example", "请输入正确格式的邮箱地址", ""},
                      CodeCheckCase{"phone", 0, "13800000001", "", "1"},
                      CodeCheckCase{"mail", 1, "wang.parent@example.com", "", "2"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(VerificationTest, TheButtonCountsDownSixtySecondsWithoutTakingTouches) {
    server.answer("getcaptcha", Reply::json(kCaptchaReply));
    auto& code = openCodeScreen(0);
    askForCode(code);
    ui::Button& button = code.getCodeButton();
    // Touches are off as soon as the reply is in, but the title changes only with the first tick.
    EXPECT_EQ(button.title(), "获取验证码");
    EXPECT_FALSE(button.isUserInteractionEnabled());

    advanceSeconds(1);
    EXPECT_EQ(button.title(), "60秒后重新获取");
    // A tap that got through would show the progress display again, so it must stay hidden.
    tap(button);
    EXPECT_EQ(ui::ProgressHUD::kind(), ui::ProgressHUD::Kind::Hidden);
    advanceSeconds(1);
    EXPECT_EQ(button.title(), "59秒后重新获取");
    // After t seconds the title shows 61 - t: 60 at one second, 59 at two, and 2 at 59, which is 1
    // + 1 + 57.
    advanceSeconds(57);
    EXPECT_EQ(button.title(), "2秒后重新获取");
    EXPECT_FALSE(button.isUserInteractionEnabled());
    // The sixtieth second brings the resend title directly; "1秒" is never shown.
    advanceSeconds(1);
    EXPECT_EQ(button.title(), "重发验证码");
    EXPECT_TRUE(button.isUserInteractionEnabled());
    // Time on the scheduler is simulated, so the real event loop is run briefly to let a wrongly
    // sent request reach the server before counting.
    testsupport::spinEventLoop(20);
    EXPECT_EQ(requestsOf("getcaptcha").size(), 1u) << "taps during the countdown send nothing";

    // A timer still running would overwrite the title during these seconds.
    advanceSeconds(5);
    EXPECT_EQ(button.title(), "重发验证码") << "the timer has stopped";
    tapAndWaitForReply(button);
    EXPECT_EQ(requestsOf("getcaptcha").size(), 2u);
    // Asking again starts a new countdown.
    EXPECT_FALSE(button.isUserInteractionEnabled());
}

TEST_F(VerificationTest, ARefusedRequestShowsWhyAndStillCountsDown) {
    // Three ways to fail, in order: a refusal with a message, a success that carries no code, and
    // a connection closed without a reply. Only the first has a server text to show; the others
    // fall back to the screen's own.
    server.answerSequence("getcaptcha",
                          {Reply::json(R"({"code":"400","message":"请输入正确格式的手机号码"})"),
                           Reply::json(R"({"code":"200","message":"已发送"})"), Reply::closed()});
    auto& code = openCodeScreen(0);
    const std::vector<std::string> expected{"请输入正确格式的手机号码", "获取验证码失败", "获取验证码失败"};
    type(code.idField(), "13800000001");
    for (const auto& shown : expected) {
        tapAndWaitForReply(code.getCodeButton());
        EXPECT_EQ(progressError(), shown);
        EXPECT_FALSE(code.getCodeButton().isUserInteractionEnabled());
        // Runs the countdown to its end, since the button takes no tap for the next round before
        // that.
        advanceSeconds(60);
    }
}

TEST_F(VerificationTest, ASuccessWithoutACodeShowsItsErrorForOneSecond) {
    server.answer("getcaptcha", Reply::json(R"({"code":"200","message":"已发送","userid":"12"})"));
    auto& code = openCodeScreen(0);
    askForCode(code);
    // Checking that the error lasts one second also moves the countdown by one, which is why the
    // title below already shows 60.
    expectErrorShownFor("获取验证码失败", 1);
    EXPECT_EQ(code.getCodeButton().title(), "60秒后重新获取");
}

TEST_F(VerificationTest, TheExactCodeOpensThePasswordScreenWithWhatTheServerSent) {
    // The typed number equals the reply's username, and the typed code equals its captcha; the
    // user id can come only from the reply.
    auto& reset = openPasswordScreen();
    EXPECT_EQ(reset.tel, "13800000001");
    EXPECT_EQ(reset.code, "AbC123");
    EXPECT_EQ(reset.userId, "12");
    EXPECT_TRUE(reset.isModifyPassword);
    EXPECT_EQ(reset.getTitle(), "修改密码");
}

// askFirst separates a wrong code from the case where no code was ever received.
struct CompareTextCase {
    const char* name;
    bool askFirst;
    const char* typed;
    const char* error;
};

class CodeCompareTextTest : public VerificationTest, public ::testing::WithParamInterface<CompareTextCase> {};

TEST_P(CodeCompareTextTest, ShowsItsTextForOneSecond) {
    const CompareTextCase& c = GetParam();
    auto& code = openCodeScreen(0);
    // Without this step the screen has nothing to compare with, so even the right text "AbC123" is
    // refused, with a different message.
    if (c.askFirst) {
        server.answer("getcaptcha", Reply::json(kCaptchaReply));
        askForCode(code);
        // Clears what the code request left on display, so that the error checked below belongs to
        // the comparison.
        ui::ProgressHUD::dismiss();
    }
    if (*c.typed) type(code.codeField(), c.typed);
    tap(code.nextButton());
    expectErrorShownFor(c.error, 1);
    // Compares addresses, so a new screen of the same class on top would fail too.
    EXPECT_EQ(topOfSignInStack<verifyCodeViewController>(), &code);
}

// The wrong texts differ from AbC123 in case alone or are empty, and all get the same message.
INSTANTIATE_TEST_SUITE_P(
    Texts, CodeCompareTextTest,
    ::testing::Values(CompareTextCase{"noCodeReceived", false, "AbC123", "验证码错误"},
                      CompareTextCase{"upperCase", true, "ABC123", "您的验证码输入有误，请重新输入"},
                      CompareTextCase{"lowerCase", true, "abc123", "您的验证码输入有误，请重新输入"},
                      CompareTextCase{"nothingTyped", true, "", "您的验证码输入有误，请重新输入"}),
    [](const auto& info) { return std::string(info.param.name); });

// Password and confirmation are separate so that the order of the checks can be seen when both are
// wrong.
struct PasswordCheckCase {
    const char* name;
    const char* password;
    const char* confirmation;
    const char* error;  // "" when the form goes out
};

class PasswordCheckTest : public VerificationTest, public ::testing::WithParamInterface<PasswordCheckCase> {};

TEST_P(PasswordCheckTest, ShowsTheFirstFailureForTwoSecondsAndSendsNothing) {
    const PasswordCheckCase& c = GetParam();
    // The valid forms are refused by the server on purpose: they count as sent, yet no success
    // closes the screen.
    server.answer("updatepassword", Reply::json(R"({"code":"400","message":"验证码错误"})"));
    auto& reset = openPasswordScreen();
    ui::ProgressHUD::dismiss();
    // The code request made on the way here must not count among the requests of this form.
    server.clear();
    if (*c.password) type(reset.passwordField(), c.password);
    if (*c.confirmation) type(reset.confirmField(), c.confirmation);
    tap(reset.okButton());
    if (*c.error)
        expectRefusedByCheck(c.error);
    else
        expectSentOnceAndRefused("updatepassword");
}

// An empty password is reported before anything else, and the length before a mismatch: "12345"
// with "54321" gets the length text. Lengths 6 and 12 pass while 5 and 13 fail, so both limits are
// inclusive.
INSTANTIATE_TEST_SUITE_P(
    Forms, PasswordCheckTest,
    ::testing::Values(PasswordCheckCase{"bothEmpty", "", "", "请输入密码"},
                      PasswordCheckCase{"passwordEmpty", "", "secret1", "请输入密码"},
                      PasswordCheckCase{"confirmationEmpty", "secret1", "", "请输入确认密码"},
                      PasswordCheckCase{"fiveCharacters", "12345", "12345", "请输入6至12位密码"},
                      PasswordCheckCase{"thirteenCharacters", "1234567890123", "1234567890123",
                                        "请输入6至12位密码"},
                      PasswordCheckCase{"tooShortAndDiffering", "12345", "54321", "请输入6至12位密码"},
                      PasswordCheckCase{"differing", "secret1", "secret2", "两次密码输入不一致，请重新输入"},
                      PasswordCheckCase{"six", "123456", "123456", ""},
                      PasswordCheckCase{"twelve", "123456789012", "123456789012", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(VerificationTest, ThePasswordScreenHintsTheLengthItAccepts) {
    auto& reset = openPasswordScreen();
    // The hint has to name the same limits that the password check applies, 6 and 12.
    EXPECT_EQ(reset.hintLabel().text(), "密码由6-12个字符组成，字母区分大小写");
    EXPECT_TRUE(reset.passwordField().isSecureTextEntry());
    EXPECT_TRUE(reset.confirmField().isSecureTextEntry());
}

TEST_F(VerificationTest, ANewPasswordIsSentWithTheCodeAndSuccessPopsToTheSignInScreen) {
    server.answer("updatepassword", Reply::json(R"({"code":"200","message":"修改密码成功"})"));
    auto& reset = openPasswordScreen();
    ui::ProgressHUD::dismiss();
    type(reset.passwordField(), "newpass1");
    type(reset.confirmField(), "newpass1");
    tapAndWaitForReply(reset.okButton());

    const auto request = server.lastRequest();
    // The captcha field leads the form in modify mode; the registration form below goes without
    // it.
    EXPECT_EQ(request.fieldNames(), (std::vector<std::string>{"captcha", "userid", "password", "username",
                                                              "deviceid", "acttype", "regsource", "keystr"}));
    EXPECT_EQ(request.field("captcha"), "AbC123");
    EXPECT_EQ(request.field("userid"), "12");
    EXPECT_EQ(request.field("password"), "newpass1");
    EXPECT_EQ(request.field("username"), "13800000001");
    EXPECT_EQ(request.field("deviceid"), StaticUtils::getDeviceID());
    EXPECT_EQ(request.acttype(), "updatepassword");

    // Read before the animations are finished, while the success message is still on display.
    EXPECT_EQ(progressSuccess(), "修改密码成功");
    finishAnimations();
    // Success removes the choice, code and password screens together and leaves just the sign-in
    // screen.
    EXPECT_EQ(signInStack()->viewControllers().size(), 1u);
    EXPECT_TRUE(topOfSignInStack<AccountLoginViewController>());
    // Changing the password does not sign the user in; that takes a separate sign-in with the new
    // one.
    EXPECT_FALSE(userInfoManager::shared().isLogin());
}

// The text in shown is the server's message if the reply has one, otherwise the screen's own.
struct ChangeFailureCase {
    const char* name;
    Reply reply;
    const char* shown;
};

class PasswordChangeFailureTest : public VerificationTest,
                                  public ::testing::WithParamInterface<ChangeFailureCase> {};

TEST_P(PasswordChangeFailureTest, ShowsWhyAndStays) {
    const ChangeFailureCase& c = GetParam();
    server.answer("updatepassword", c.reply);
    auto& reset = openPasswordScreen();
    ui::ProgressHUD::dismiss();
    type(reset.passwordField(), "newpass1");
    type(reset.confirmField(), "newpass1");
    tapAndWaitForReply(reset.okButton());
    EXPECT_EQ(progressError(), c.shown);
    finishAnimations();
    // The same password screen is still on top, so the user can try again without asking for
    // another code.
    EXPECT_EQ(topOfSignInStack<restPssworldViewController>(), &reset);
}

// An error reply without a message and a missing reply look alike to the user.
INSTANTIATE_TEST_SUITE_P(
    Replies, PasswordChangeFailureTest,
    ::testing::Values(
        ChangeFailureCase{"refused", Reply::json(R"({"code":"400","message":"验证码错误"})"), "验证码错误"},
        ChangeFailureCase{"refusedWithoutMessage", Reply::json(R"({"code":"500"})"), "修改密码失败"},
        ChangeFailureCase{"noReply", Reply::closed(), "修改密码失败"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(VerificationTest, FromTheMeTabTheUserStaysSignedInAndReturnsThere) {
    userInfoManager::shared().logIn(core::Value::dictionary({{"userid", "12"}, {"name", "王芳"}}));
    server.answer("getcaptcha", Reply::json(kCaptchaReply));
    server.answer("updatepassword", Reply::json(R"({"code":"200","message":"修改密码成功"})"));
    auto choice = ScreenRegistry::make("verifyTypeSelectViewController");
    // Set before the push, so that it is in force when the screen comes in.
    choice->setHidesBottomBarWhenPushed(true);
    classStack->pushViewController(choice, true);
    finishAnimations();

    tap(dynamic_cast<verifyTypeSelectViewController&>(*choice).smsButton());
    finishAnimations();
    // The screens are on the tab's own stack here and not in a presented sign-in stack, so
    // topOfSignInStack() cannot find them.
    auto* code = dynamic_cast<verifyCodeViewController*>(classStack->topViewController());
    ASSERT_TRUE(code);
    askForCode(*code);
    type(code->codeField(), "AbC123");
    tap(code->nextButton());
    finishAnimations();
    auto* reset = dynamic_cast<restPssworldViewController*>(classStack->topViewController());
    ASSERT_TRUE(reset);
    type(reset->passwordField(), "newpass1");
    type(reset->confirmField(), "newpass1");
    tapAndWaitForReply(reset->okButton());

    EXPECT_EQ(progressSuccess(), "修改密码成功");
    finishAnimations();
    // The flow returns to the screen it was pushed from, so three screens leave the stack at once.
    EXPECT_EQ(classStack->topViewController(), asking.get());
    EXPECT_TRUE(userInfoManager::shared().isLogin());
    EXPECT_EQ(userInfoManager::shared().userid(), "12");
}

TEST_F(VerificationTest, TheRegistrationModeCreatesTheAccountWithoutTheCode) {
    server.answer("userregister",
                  Reply::json(R"({"code":"200","message":"注册成功","result":{"userid":"31"}})"));
    // isModifyPassword is left unset, and that alone selects registration: the title, the request
    // and the success text all differ from the modify flow.
    auto reset = ui::ViewController::create<restPssworldViewController>();
    reset->tel = "13712345678";
    reset->userId = "";
    reset->code = "123456";
    // Presented as a stack of its own, because success here must close the whole presentation and
    // not pop to an earlier screen.
    auto stack = ui::ViewController::create<ui::NavigationController>(reset);
    classStack->presentViewController(stack, true);
    finishAnimations();
    EXPECT_EQ(reset->getTitle(), "输入密码");
    type(reset->passwordField(), "secret1");
    type(reset->confirmField(), "secret1");
    tapAndWaitForReply(reset->okButton());

    // The code was set above, yet the form has no captcha field; the other fields keep the order
    // of the modify form.
    EXPECT_EQ(server.lastRequest().fieldNames(),
              (std::vector<std::string>{"userid", "password", "username", "deviceid", "acttype", "regsource",
                                        "keystr"}));
    EXPECT_EQ(server.lastRequest().acttype(), "userregister");
    EXPECT_EQ(progressSuccess(), "注册成功");
    // The new account's id comes from the nested result of the reply, and the user is signed in
    // with it.
    EXPECT_EQ(userInfoManager::shared().userid(), "31");
    finishAnimations();
    EXPECT_EQ(classStack->presentedViewController(), nullptr);
}

}  // namespace
