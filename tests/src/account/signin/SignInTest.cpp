/*
 * Follows a sign-in from the typed form through the server's "userlogin" reply and the chat login
 * to the stored user, the delegate call and the "hadlogin" notification. The tests stop that chain
 * at different points, by a failed check, a bad reply or a chat error, and then look that nothing
 * after that point has happened. Server answers and chat accounts are set up before the tap, since
 * the tap starts the chain. Other tests leave the screen by browsing, going back, registering or
 * asking for a forgotten password.
 */
#include <gtest/gtest.h>

#include "SigninFixture.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "src/account/AccountRegistViewController.h"
#include "src/account/verifyTypeSelectViewController.h"
#include "src/common/controllers/userInfoManager.h"
#include "tests/support/EventLoop.h"

namespace {

using testsupport::Reply;

// The helpers look the screen up on the stack at each call and keep no pointer to it between
// calls.
class SignInTest : public SigninFixture {
  protected:
    // Types both fields and taps "登 录".
    void signIn(const std::string& name = "13800000001", const std::string& password = "secret1") {
        // Needs presentLogin() first: without the sign-in screen on top the lookup gives null,
        // which is dereferenced here.
        auto& login = *topOfSignInStack<AccountLoginViewController>();
        type(login.nameField(), name);
        type(login.passwordField(), password);
        tap(login.loginButton());
    }
    // False both when the stack has been dismissed and when another screen lies on top of it.
    bool signInShown() const { return topOfSignInStack<AccountLoginViewController>() != nullptr; }
    // The count is a running total, not the attempts since the call. A failed ASSERT leaves just
    // this helper; the calling test runs on.
    void waitForChatLogin(int attempts) {
        ASSERT_TRUE(testsupport::waitUntil([&] { return chat->loginAttempts() >= attempts; }))
            << "no chat login";
        // Its completion is already queued.
        testsupport::spinEventLoop(20);
    }
};

// As in the registration table, the name ends up in the test's name and has to be a valid, unique
// identifier part.
struct CheckCase {
    const char* name;
    const char* username;
    const char* password;
    const char* alert;  // "" when the form goes out
};

class SignInCheckTest : public SignInTest, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(SignInCheckTest, ReportsTheFirstFailureInAnAlertAndSendsNothing) {
    const CheckCase& c = GetParam();
    // Used by the forms that pass: the refusal stops them before the chat login, so no chat
    // account is needed.
    server.answer("userlogin", Reply::json(R"({"code":"401","message":"用户名或密码错误"})"));
    presentLogin();
    auto& login = *topOfSignInStack<AccountLoginViewController>();
    // Empty values aren't typed, so the field stays as the screen first showed it.
    if (*c.username) type(login.nameField(), c.username);
    if (*c.password) type(login.passwordField(), c.password);
    tap(login.loginButton());
    if (*c.alert) {
        EXPECT_EQ(alertMessages(), std::vector<std::string>{c.alert});
        for (const auto& alert : ui::AlertView::visibleAlerts()) {
            EXPECT_EQ(alert->numberOfButtons(), 1);
            EXPECT_EQ(alert->buttonTitleAtIndex(0), "确定");
        }
        // A failed check speaks through the alert alone; a busy overlay here would mean that
        // sending had begun.
        EXPECT_EQ(ui::ProgressHUD::kind(), ui::ProgressHUD::Kind::Hidden);
        expectNothingSent("userlogin");
    } else {
        EXPECT_TRUE(alertMessages().empty());
        expectSentOnceAndRefused("userlogin");
    }
}

// "bothEmpty" reports the password, so that check comes before the one for an empty name. The
// limits 6 and 12 are tried on both sides: 5 and 13 fail, 6 and 12 pass. The twelve Chinese
// characters take 36 bytes in UTF-8 and still pass, so bytes aren't what is counted; the emoji row
// is 11 digits plus 2, which makes 13. "wangfang" goes out although it is neither a phone number
// nor a mail address.
INSTANTIATE_TEST_SUITE_P(
    Forms, SignInCheckTest,
    ::testing::Values(CheckCase{"bothEmpty", "", "", "请输入密码"},
                      CheckCase{"passwordEmpty", "13800000001", "", "请输入密码"},
                      CheckCase{"nameEmpty", "", "secret1", "请输入用户名"},
                      CheckCase{"fiveCharacters", "13800000001", "12345", "请输入6至12位密码"},
                      CheckCase{"thirteenCharacters", "13800000001", "1234567890123", "请输入6至12位密码"},
                      CheckCase{"sixCharacters", "13800000001", "123456", ""},
                      CheckCase{"twelveCharacters", "13800000001", "123456789012", ""},
                      CheckCase{"twelveChineseCharacters", "wangfang", "一二三四五六七八九十百千", ""},
                      // An emoji counts as two characters, as the phone counted them.
                      CheckCase{"emojiMakesThirteen", "wangfang", "12345678901😀", "请输入6至12位密码"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SignInTest, SendsTheFormAsTypedInItsOrder) {
    server.answer("userlogin", Reply::json(R"({"code":"401","message":"用户名或密码错误"})"));
    presentLogin();
    // The leading space and the inner spaces must survive, as trimming would change the
    // credentials. The password has 7 characters with its spaces, so it passes the length check.
    signIn(" 13800000001", "pa ss 1");
    // The error text marks the end of the exchange; the request is read after that.
    ASSERT_TRUE(testsupport::waitUntil([] { return !progressError().empty(); }));
    const auto request = server.lastRequest();
    // The order is part of the check. Unlike the registration form, this one carries no
    // "deviceid".
    EXPECT_EQ(request.fieldNames(), (std::vector<std::string>{"usertype", "username", "password", "acttype",
                                                              "regsource", "keystr"}));
    EXPECT_EQ(request.field("usertype"), "1");
    EXPECT_EQ(request.field("username"), " 13800000001");
    EXPECT_EQ(request.field("password"), "pa ss 1");
    EXPECT_EQ(request.acttype(), "userlogin");
}

// The busy overlay takes the taps of what it covers: the impatient second and third taps on
// "登 录" reach nothing.
TEST_F(SignInTest, QuickTapsWhileBusySendOneRequest) {
    server.answer("userlogin", Reply::json(R"({"code":"401","message":"用户名或密码错误"})"));
    presentLogin();
    // This is the first of three taps; the two that follow find the overlay already up.
    signIn();
    auto& login = *topOfSignInStack<AccountLoginViewController>();
    tap(login.loginButton());
    tap(login.loginButton());
    ASSERT_TRUE(testsupport::waitUntil([] { return !progressError().empty(); }));
    // Lets a second request that had slipped out reach the server, or the count below could pass
    // too early.
    flushRequests();
    EXPECT_EQ(requestsOf("userlogin").size(), 1u);
    // The error text lets taps through again: the next tap is a new sign-in.
    tap(login.loginButton());
    ASSERT_TRUE(waitForReply());
    flushRequests();
    // The total since the test began: one from the three quick taps and one from the tap after the
    // error.
    EXPECT_EQ(requestsOf("userlogin").size(), 2u);
}

TEST_F(SignInTest, SuccessSignsInToServerAndChatThenClosesAndTellsEveryone) {
    server.answer("userlogin", Reply::json(kUserRecord));
    // The chat name goes with the "userid" of the record: 12 gives "zel12". The password is the
    // one configure() put into the app's settings.
    chat->addAccount("zel12", kChatPassword);
    presentLogin();
    signIn();
    // The emptiness test must come first, because back() on an empty vector is undefined. Waiting
    // for "hadlogin" means waiting for the last step of the chain.
    ASSERT_TRUE(
        testsupport::waitUntil([&] { return !postedNames().empty() && posted.back().name == "hadlogin"; }));

    EXPECT_EQ(hints(), std::vector<std::string>{"登录成功"});
    EXPECT_TRUE(userInfoManager::shared().isLogin());
    EXPECT_EQ(userInfoManager::shared().userid(), "12");
    EXPECT_EQ(userInfoManager::shared().record()["classid"].str(), "3");
    EXPECT_EQ(asking->logins, 1);

    // The chat came first; the record was stored and the asker told before "hadlogin".
    ASSERT_EQ(postedNames(), (std::vector<std::string>{"loginStateChange", "hadlogin"}));
    EXPECT_TRUE(posted[0].object.isBool() && posted[0].object.toBool());
    // The observer took this value while the notification was being delivered, so it shows the
    // state at that moment: the chat was in, but the user wasn't stored yet.
    EXPECT_FALSE(posted[0].signedIn);
    EXPECT_TRUE(posted[1].object.isNull());
    EXPECT_TRUE(posted[1].signedIn);
    // One call had already been counted at the time of "hadlogin", so its listeners can rely on
    // the asking screen having been told.
    EXPECT_EQ(posted[1].delegateLogins, 1);

    EXPECT_EQ(chat->loginInfo()["username"].str(), "zel12");
    EXPECT_TRUE(chat->isAutoLoginEnabled());
    EXPECT_EQ(chat->loadDataCalls(), 1);
    EXPECT_EQ(chat->apnsNickname(), "小明妈妈");

    // Until here the stack may still be on its way out; the tab that asked for the sign-in must be
    // the one left showing.
    finishAnimations();
    EXPECT_EQ(signInStack(), nullptr) << "the sign-in stack is dismissed";
    EXPECT_EQ(tabs->selectedIndex(), 0u);
}

// A record with numbers no 64-bit integer or double holds (a server's counters, a stray id)
// signs in all the same; such a number that is read as text keeps its digits.
TEST_F(SignInTest, NumbersOutOfRangeInTheRecordStillSignIn) {
    // 1e400 and -1E+999 lie beyond the largest double, about 1.8e308, and the 30 digits of
    // "mobile" don't fit into 64 bits. None of them may make the whole reply count as unreadable.
    server.answer(
        "userlogin",
        Reply::json(
            R"({"code":"200","message":"登录成功","totalcount":1e400,"result":{"userid":"12",)"
            R"("name":"王芳","classid":"3","score":-1E+999,"mobile":123456789012345678901234567890}})"));
    chat->addAccount("zel12", kChatPassword);
    presentLogin();
    signIn();
    ASSERT_TRUE(testsupport::waitUntil([&] { return userInfoManager::shared().isLogin(); }));
    EXPECT_EQ(userInfoManager::shared().userid(), "12");
    // Compares all 30 digits; a detour through a double would keep only about 17 of them.
    EXPECT_EQ(userInfoManager::shared().record()["mobile"].toString(), "123456789012345678901234567890");
    EXPECT_EQ(hints(), std::vector<std::string>{"登录成功"});
}

struct NicknameCase {
    const char* name;
    const char* nickname;
    const char* realName;
    const char* pushed;
};

class PushNicknameTest : public SignInTest, public ::testing::WithParamInterface<NicknameCase> {};

// No chat account is added, and the sign-in is still expected to complete; the record alone
// decides the outcome.
TEST_P(PushNicknameTest, IsTheNicknameOrElseTheName) {
    const NicknameCase& c = GetParam();
    // The values are pasted into the JSON as they are, so a row must not contain a quote or a
    // backslash.
    server.answer("userlogin",
                  Reply::json(std::string(R"({"code":"200","result":{"userid":"12","nickname":")") +
                              c.nickname + R"(","name":")" + c.realName + R"("}})"));
    presentLogin();
    signIn();
    ASSERT_TRUE(testsupport::waitUntil([&] { return userInfoManager::shared().isLogin(); }));
    EXPECT_EQ(chat->apnsNickname(), c.pushed);
}

// The text "<null>" counts as no nickname and falls back to the name. With neither, the pushed
// name is empty and the sign-in goes through all the same.
INSTANTIATE_TEST_SUITE_P(Records, PushNicknameTest,
                         ::testing::Values(NicknameCase{"nickname", "小明妈妈", "王芳", "小明妈妈"},
                                           NicknameCase{"nameOnly", "", "王芳", "王芳"},
                                           NicknameCase{"nullNickname", "<null>", "王芳", "王芳"},
                                           NicknameCase{"neither", "", "", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

// The screen is built by hand and gets no delegate, so the chain has to skip that call and go on
// to the notifications.
TEST_F(SignInTest, FromTheTabGateWithoutADelegateStillCompletes) {
    server.answer("userlogin", Reply::json(kUserRecord));
    auto login = ui::ViewController::create<AccountLoginViewController>();
    // Presented by the tab controller, not by the class tab's stack, so signInStack() wouldn't
    // find it. The local pointer gives access to the fields instead.
    tabs->presentViewController(ui::ViewController::create<ui::NavigationController>(login), true);
    finishAnimations();
    type(login->nameField(), "13800000001");
    type(login->passwordField(), "secret1");
    tap(login->loginButton());
    // Two notifications are the full set: "loginStateChange" and then "hadlogin".
    ASSERT_TRUE(testsupport::waitUntil([&] { return postedNames().size() == 2; }));
    EXPECT_TRUE(userInfoManager::shared().isLogin());
    finishAnimations();
    EXPECT_EQ(tabs->presentedViewController(), nullptr);
    EXPECT_EQ(asking->logins, 0);
}

// The expected text is a std::string here because one row builds it at run time.
struct FailureCase {
    const char* name;
    Reply reply;
    std::string shown;
};

// A server message of a megabyte without a space, and the short error it shows as.
const std::string kMegabyteMessage(1 << 20, 'A');
// 119 letters and the ellipsis make 120 characters, though 122 bytes in UTF-8.
const std::string kMegabyteShown = std::string(119, 'A') + "…";

class SignInFailureTest : public SignInTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(SignInFailureTest, ShowsWhyAndLeavesTheScreenReadyForAnotherTry) {
    const FailureCase& c = GetParam();
    server.answer("userlogin", c.reply);
    presentLogin();
    auto& login = *topOfSignInStack<AccountLoginViewController>();
    type(login.nameField(), "13800000001");
    type(login.passwordField(), "secret1");
    tapAndWaitForReply(login.loginButton());
    EXPECT_EQ(progressError(), c.shown);
    EXPECT_FALSE(userInfoManager::shared().isLogin());
    // The chat login comes after a good reply, so a refused or unreadable one must not get that
    // far.
    EXPECT_EQ(chat->loginAttempts(), 0);
    EXPECT_TRUE(posted.empty());
    finishAnimations();
    EXPECT_TRUE(signInShown());
    // Both entries have to stay, so that another try takes a single tap.
    EXPECT_EQ(login.nameField().text(), "13800000001");
    EXPECT_EQ(login.passwordField().text(), "secret1");
}

// Just a readable refusal with a message shows the server's words, shortened if need be. A closed
// connection, a page of HTML and a "200" with an empty result all show the fixed text; the last
// must not show its own "登录成功".
INSTANTIATE_TEST_SUITE_P(
    Replies, SignInFailureTest,
    ::testing::Values(FailureCase{"refused", Reply::json(R"({"code":"401","message":"用户名或密码错误"})"),
                                  "用户名或密码错误"},
                      FailureCase{"refusedWithoutMessage", Reply::json(R"({"code":"500"})"), "登录失败"},
                      FailureCase{"megabyteMessage",
                                  Reply::json(R"({"code":"500","message":")" + kMegabyteMessage + R"("})"),
                                  kMegabyteShown},
                      FailureCase{"noReply", Reply::closed(), "登录失败"},
                      FailureCase{"notJson", Reply::raw("<html>502</html>", "text/html"), "登录失败"},
                      FailureCase{"successWithoutUser",
                                  Reply::json(R"({"code":"200","message":"登录成功","result":{}})"),
                                  "登录失败"}),
    [](const auto& info) { return std::string(info.param.name); });

// A gateway that answers one byte every tenth of a second never falls silent for the
// 25-second time-out; the limit on the whole request ends the sign-in with its failure text.
TEST_F(SignInTest, AReplyThatDripsEndsInTheFailureTextWithinTheTotalLimit) {
    // The client is shared by the tests, so TearDown() sets this back to 0. At a tenth of a second
    // a byte, the record of over 100 bytes would take more than ten seconds.
    net::HttpClient::shared().setTotalTimeCapForTesting(1);
    server.answer("userlogin", Reply::dripped(kUserRecord, 100));
    presentLogin();
    auto& login = *topOfSignInStack<AccountLoginViewController>();
    type(login.nameField(), "13800000001");
    type(login.passwordField(), "secret1");
    tapAndWaitForReply(login.loginButton());
    EXPECT_EQ(progressError(), "登录失败");
    EXPECT_FALSE(userInfoManager::shared().isLogin());
    // The part of the record that did arrive must not start a chat login.
    EXPECT_EQ(chat->loginAttempts(), 0);
}

// An empty list of hints means that the failure is expected to pass without a word.
struct ChatFailureCase {
    const char* name;
    int code;
    std::vector<std::string> hints;
};

class ChatFailureTest : public SignInTest, public ::testing::WithParamInterface<ChatFailureCase> {};

// The server accepts the user and just the chat says no. The record isn't stored before the chat
// is in, so there is nothing to undo.
TEST_P(ChatFailureTest, LeavesTheUserSignedOutWithTheScreenOpen) {
    const ChatFailureCase& c = GetParam();
    server.answer("userlogin", Reply::json(kUserRecord));
    chat->setLoginError(chat::ChatError(c.code, "refused"));
    presentLogin();
    signIn();
    // There may be no hint to wait for, so the attempt itself is the signal.
    waitForChatLogin(1);
    EXPECT_EQ(hints(), c.hints);
    EXPECT_FALSE(userInfoManager::shared().isLogin());
    EXPECT_TRUE(posted.empty());
    EXPECT_EQ(asking->logins, 0);
    finishAnimations();
    EXPECT_TRUE(signInShown());
}

// The code is put into the text, as 1005 gives "登录失败(1005)". With 1010 nothing is shown, but the
// user stays signed out like the others.
INSTANTIATE_TEST_SUITE_P(Codes, ChatFailureTest,
                         ::testing::Values(ChatFailureCase{"refused", 1005, {"登录失败(1005)"}},
                                           ChatFailureCase{"unreachable", 1003, {"登录失败(1003)"}},
                                           ChatFailureCase{"loginUnderway", 1010, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SignInTest, WrongChatPasswordIsRefusedByTheChatService) {
    server.answer("userlogin", Reply::json(kUserRecord));
    // The account exists with a different password, so the 1005 comes from the chat's own
    // comparison and not from setLoginError().
    chat->addAccount("zel12", "another-password");
    presentLogin();
    signIn();
    waitForChatLogin(1);
    EXPECT_EQ(hints(), std::vector<std::string>{"登录失败(1005)"});
    EXPECT_FALSE(userInfoManager::shared().isLogin());
}

TEST_F(SignInTest, TheSameChatAccountStillLoggedInSkipsTheChatLogin) {
    server.answer("userlogin", Reply::json(kUserRecord));
    logInChat("zel12", kChatPassword);
    // Taken after logInChat(), so attempts made by the preparation don't count against the
    // sign-in.
    const int attempts = chat->loginAttempts();
    presentLogin();
    signIn();
    ASSERT_TRUE(testsupport::waitUntil([&] { return userInfoManager::shared().isLogin(); }));
    EXPECT_EQ(chat->loginAttempts(), attempts);
    // The chat's state didn't change, which leaves "hadlogin" as the only notification.
    EXPECT_EQ(postedNames(), std::vector<std::string>{"hadlogin"});
    EXPECT_EQ(hints(), std::vector<std::string>{"登录成功"});
    EXPECT_EQ(asking->logins, 1);
    finishAnimations();
    EXPECT_EQ(signInStack(), nullptr);
}

TEST_F(SignInTest, AnotherChatAccountStillLoggedInIsReplacedByTheUsersOwn) {
    server.answer("userlogin", Reply::json(kUserRecord));
    // The record belongs to "zel12", so this login is someone else's and can't be kept.
    logInChat("zel99", kChatPassword);
    const int attempts = chat->loginAttempts();
    presentLogin();
    signIn();
    ASSERT_TRUE(testsupport::waitUntil([&] { return userInfoManager::shared().isLogin(); }));
    EXPECT_EQ(chat->loginAttempts(), attempts + 1);
    EXPECT_EQ(chat->loginInfo()["username"].str(), "zel12");
    // The old account was logged off with the device token left bound.
    EXPECT_FALSE(chat->lastLogoffUnboundDeviceToken());
    // Swapping accounts shows as a single "loginStateChange"; the log-off in between must not add
    // another.
    EXPECT_EQ(postedNames(), (std::vector<std::string>{"loginStateChange", "hadlogin"}));
    EXPECT_EQ(asking->logins, 1);
}

TEST_F(SignInTest, BrowsingEndsOnTheCommunityTabSignedOut) {
    presentLogin();
    auto& login = *topOfSignInStack<AccountLoginViewController>();
    tap(login.browseButton());
    // Checked before the animations run, while the screen is still leaving: an early switch would
    // already show 1 here.
    EXPECT_EQ(tabs->selectedIndex(), 0u) << "the tab changes once the screen has gone";
    finishAnimations();
    EXPECT_EQ(signInStack(), nullptr);
    EXPECT_EQ(tabs->selectedIndex(), 1u);
    EXPECT_FALSE(userInfoManager::shared().isLogin());
    EXPECT_EQ(asking->logins, 0);
    EXPECT_TRUE(posted.empty());
    // Browsing needs no account, so it must leave the server alone.
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(SignInTest, TheRootKeepsItsBackButtonWhichClosesWithoutTellingAnyone) {
    presentLogin();
    auto& login = *topOfSignInStack<AccountLoginViewController>();
    // A fatal check, because the next line reads through the item.
    ASSERT_TRUE(login.navigationItem().leftBarButtonItem());
    auto back = login.navigationItem().leftBarButtonItem()->customView();
    ASSERT_TRUE(back);
    tap(*back);
    finishAnimations();
    EXPECT_EQ(signInStack(), nullptr);
    // This is what sets going back apart from browsing, which ends on tab 1.
    EXPECT_EQ(tabs->selectedIndex(), 0u);
    EXPECT_EQ(asking->logins, 0);
}

TEST_F(SignInTest, ReturnMovesFromTheNameToThePasswordAndThenEndsEditing) {
    presentLogin();
    auto& login = *topOfSignInStack<AccountLoginViewController>();
    tap(login.nameField());
    login.nameField().insertText("13800000001");
    // Return is pressed on the field directly, as the keyboard would do; no request is expected
    // from it.
    login.nameField().returnKeyPressed();
    EXPECT_TRUE(login.passwordField().isFirstResponder());
    login.passwordField().returnKeyPressed();
    EXPECT_FALSE(login.passwordField().isFirstResponder());
    EXPECT_FALSE(login.nameField().isFirstResponder());
}

TEST_F(SignInTest, RegisterAndForgetOpenTheirScreensOnTheSignInStack) {
    presentLogin();
    auto& login = *topOfSignInStack<AccountLoginViewController>();
    EXPECT_EQ(login.registerButton().title(), "注册");
    tap(login.registerButton());
    finishAnimations();
    auto* regist = topOfSignInStack<AccountRegistViewController>();
    ASSERT_TRUE(regist);
    // The cast picks the delegate part of the asking screen, so that both sides are pointers of
    // one type. The sign-in screen must pass its delegate on, or a registration would leave the
    // asker untold.
    EXPECT_EQ(regist->delegate().get(), static_cast<PRO_LoginDelegate*>(asking.get()));
    // Without an animation the sign-in screen is back on top at once, and its next button can be
    // tapped.
    signInStack()->popViewController(false);

    tap(login.forgetButton());
    finishAnimations();
    EXPECT_TRUE(topOfSignInStack<verifyTypeSelectViewController>());
}

}  // namespace
