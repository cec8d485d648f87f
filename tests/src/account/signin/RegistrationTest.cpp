/*
 * Drives the registration screen through taps and typed text against a scripted server, from forms
 * that fail a check to a reply that signs the user in. A test that sends the form scripts the
 * "userregister" answer first, opens the screen through the sign-in screen, fills it and taps OK.
 * The outcome is then read from the text on show, the recorded requests, the stored user and the
 * counters kept by the fixture.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "SigninFixture.h"
#include "src/account/AccountRegistViewController.h"
#include "src/common/controllers/userInfoManager.h"
#include "src/common/help/StaticUtils.h"

namespace {

using testsupport::Reply;

class RegistrationTest : public SigninFixture {
  protected:
    // Goes through the sign-in screen's own button, so the new screen is set up as it is for a
    // user. It throws because gtest's fatal assertions work only in functions returning void. The
    // reference is borrowed from the sign-in stack: drop it once a success has closed that stack.
    AccountRegistViewController& openRegistration() {
        auto& login = presentLogin();
        tap(login.registerButton());
        finishAnimations();
        auto* regist = topOfSignInStack<AccountRegistViewController>();
        if (!regist) throw std::runtime_error("the registration screen was not pushed");
        return *regist;
    }
    // An empty string leaves its field untouched, like a user who never went there.
    void fill(AccountRegistViewController& regist, const std::string& name, const std::string& password,
              const std::string& confirmation) {
        if (!name.empty()) type(regist.nameField(), name);
        if (!password.empty()) type(regist.passwordField(), password);
        if (!confirmation.empty()) type(regist.confirmField(), confirmation);
    }
};

// The name becomes the tail of the test's name, so gtest needs it unique within the table and made
// of letters, digits or underscores.
struct RegistrationCheckCase {
    const char* name;
    const char* username;
    const char* password;
    const char* confirmation;
    const char* error;  // "" when the form goes out
};

class RegistrationCheckTest : public RegistrationTest,
                              public ::testing::WithParamInterface<RegistrationCheckCase> {};

TEST_P(RegistrationCheckTest, ShowsTheFirstFailureForTwoSecondsAndSendsNothing) {
    const RegistrationCheckCase& c = GetParam();
    // A refusal suits the valid forms too: they end with an error on this screen and nobody signed
    // in.
    server.answer("userregister", Reply::json(R"({"code":"409","message":"该用户名已被注册"})"));
    auto& regist = openRegistration();
    fill(regist, c.username, c.password, c.confirmation);
    tap(regist.okButton());
    // Looks at the first character: "" holds just its terminating zero and so takes the branch for
    // a form that goes out.
    if (*c.error)
        expectRefusedByCheck(c.error);
    else
        expectSentOnceAndRefused("userregister");
}

// The rows fix the order of the checks. "allEmpty" breaks several rules but reports the name;
// "passwordEmpty" also has a confirmation that doesn't match, yet reports the password. The short
// and long passwords are confirmed correctly, so the length alone fails, and "Secret1" against
// "secret1" shows that the comparison minds case. "mobileSecondDigitEight" also covers the upper
// limit with 12 characters.
INSTANTIATE_TEST_SUITE_P(
    Forms, RegistrationCheckTest,
    ::testing::Values(
        RegistrationCheckCase{"allEmpty", "", "", "", "请输入用户名"},
        RegistrationCheckCase{"secondDigitTwo", "12712345678", "secret1", "secret1",
                              "请输入邮箱或者手机号作为用户名"},
        RegistrationCheckCase{"tenDigits", "1371234567", "secret1", "secret1",
                              "请输入邮箱或者手机号作为用户名"},
        RegistrationCheckCase{"fiveLetterDomain", "wang@example.abcde", "secret1", "secret1",
                              "请输入邮箱或者手机号作为用户名"},
        RegistrationCheckCase{"passwordEmpty", "13712345678", "", "secret1", "请输入密码"},
        RegistrationCheckCase{"fiveCharacters", "13712345678", "12345", "12345", "请输入6至12位密码"},
        RegistrationCheckCase{"thirteenCharacters", "13712345678", "1234567890123", "1234567890123",
                              "请输入6至12位密码"},
        RegistrationCheckCase{"confirmationEmpty", "13712345678", "secret1", "",
                              "两次密码输入不一致，请检查后重试"},
        RegistrationCheckCase{"confirmationDiffers", "13712345678", "secret1", "Secret1",
                              "两次密码输入不一致，请检查后重试"},
        RegistrationCheckCase{"mobile", "13712345678", "secret1", "secret1", ""},
        RegistrationCheckCase{"mobileSecondDigitEight", "18712345678", "123456789012", "123456789012", ""},
        RegistrationCheckCase{"mail", "wang.fang@example.com", "secret1", "secret1", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RegistrationTest, TheHintTellsTheLengthTheChecksAccept) {
    auto& regist = openRegistration();
    EXPECT_EQ(regist.getTitle(), "注 册");
    // A literal of its own: when the 6 to 12 limit moves, this text and the table above must move
    // together.
    EXPECT_EQ(regist.hintLabel().text(), "密码由6-12个字符组成，字母区分大小写");
    EXPECT_TRUE(regist.passwordField().isSecureTextEntry());
    EXPECT_TRUE(regist.confirmField().isSecureTextEntry());
}

TEST_F(RegistrationTest, SuccessSignsInToTheAppOnlyAndClosesTheSignInStack) {
    server.answer(
        "userregister",
        Reply::json(
            R"({"code":"200","message":"注册成功","result":{"userid":"31","username":"13712345678"}})"));
    auto& regist = openRegistration();
    fill(regist, "13712345678", "secret1", "secret1");
    tapAndWaitForReply(regist.okButton());

    const auto request = server.lastRequest();
    // Compared as an ordered list, so a field that is added, dropped or moved fails here.
    EXPECT_EQ(request.fieldNames(), (std::vector<std::string>{"usertype", "username", "password", "deviceid",
                                                              "acttype", "regsource", "keystr"}));
    EXPECT_EQ(request.field("usertype"), "1");
    EXPECT_EQ(request.field("username"), "13712345678");
    EXPECT_EQ(request.field("password"), "secret1");
    EXPECT_EQ(request.field("deviceid"), StaticUtils::getDeviceID());

    EXPECT_EQ(hints(), std::vector<std::string>{"注册成功"});
    EXPECT_TRUE(userInfoManager::shared().isLogin());
    EXPECT_EQ(userInfoManager::shared().userid(), "31");
    EXPECT_EQ(asking->logins, 1);
    // The observers cover "loginStateChange" as well, so an empty list rules out both
    // notifications.
    EXPECT_TRUE(posted.empty()) << "no chat login, no \"hadlogin\"";
    EXPECT_EQ(chat->loginAttempts(), 0);
    // The dismissal is animated; the stack counts as gone only after it has run.
    finishAnimations();
    EXPECT_EQ(signInStack(), nullptr);
}

struct RegistrationFailureCase {
    const char* name;
    Reply reply;
    const char* shown;
};

class RegistrationFailureTest : public RegistrationTest,
                                public ::testing::WithParamInterface<RegistrationFailureCase> {};

// The form passes the local checks, which leaves the reply as the one thing that differs between
// the cases.
TEST_P(RegistrationFailureTest, ShowsWhyAndStays) {
    const RegistrationFailureCase& c = GetParam();
    server.answer("userregister", c.reply);
    auto& regist = openRegistration();
    fill(regist, "13712345678", "secret1", "secret1");
    tapAndWaitForReply(regist.okButton());
    EXPECT_EQ(progressError(), c.shown);
    EXPECT_FALSE(userInfoManager::shared().isLogin());
    EXPECT_EQ(asking->logins, 0);
    finishAnimations();
    // Compares addresses: the very screen that was filled in must still be on top, not a new one
    // of the same type.
    EXPECT_EQ(topOfSignInStack<AccountRegistViewController>(), &regist);
}

// A refusal shows the server's message if there is one, otherwise the fixed text. A "200" without
// a result is a failure as well, and its "注册成功" must not be shown.
INSTANTIATE_TEST_SUITE_P(
    Replies, RegistrationFailureTest,
    ::testing::Values(
        RegistrationFailureCase{"taken", Reply::json(R"({"code":"409","message":"该用户名已被注册"})"),
                                "该用户名已被注册"},
        RegistrationFailureCase{"refusedWithoutMessage", Reply::json(R"({"code":"400"})"), "注册失败"},
        RegistrationFailureCase{"noReply", Reply::closed(), "注册失败"},
        RegistrationFailureCase{"successWithoutRecord", Reply::json(R"({"code":"200","message":"注册成功"})"),
                                "注册失败"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
