/*
 * Checks the sample server's account operations: signing in, registering, resetting a password,
 * and reading and changing a profile. Each test starts a server of its own, calls operations by
 * name with form fields and compares the code and message of the reply. Whether something was
 * stored is mostly checked by a second operation, such as a login after a password change, and in
 * places by looking at the server's state through withState. Sign-in and refused registrations are
 * driven by tables of cases.
 */
#include <gtest/gtest.h>

#include "tests/tools/sample-server/RunningSampleServer.h"

namespace sampletest {
namespace {

// One sign-in attempt and its expected answer. The name becomes part of the test's name, so it
// must be unique and made of letters, digits or underscores.
struct LoginCase {
    const char* name;
    const char* usertype;
    const char* username;
    const char* password;
    const char* code;
    const char* message;
    const char* userid;  // expected record on success
};

class LoginTest : public testing::TestWithParam<LoginCase> {};

TEST_P(LoginTest, AnswersTheRecordOnlyForTheRightNameTypeAndPassword) {
    const LoginCase& c = GetParam();
    RunningSampleServer server;
    const core::Value reply = server.call(
        "userlogin", {{"usertype", c.usertype}, {"username", c.username}, {"password", c.password}});
    EXPECT_EQ(reply["code"].str(), c.code);
    EXPECT_EQ(reply["message"].str(), c.message);
    // The expected userid is compared only on success; the refused cases leave it empty and must
    // bring no result at all.
    if (std::string(c.code) == "200") {
        EXPECT_EQ(reply["result"]["userid"].str(), c.userid);
    } else {
        EXPECT_TRUE(reply["result"].isNull());
    }
}

// The mobile number and the e-mail address lead to the same account. A wrong password and an
// unknown user get the same message, so the answer doesn't tell whether the name exists. A
// teacher's account under user type 1 has a message of its own, and an empty password is refused
// with 400 rather than 401.
INSTANTIATE_TEST_SUITE_P(
    Logins, LoginTest,
    testing::Values(LoginCase{"right", "1", kJoinedParent, kJoinedParentPassword, "200", "登录成功",
                              kJoinedParentId},
                    LoginCase{"byEmail", "1", "wang.parent@example.com", kJoinedParentPassword, "200",
                              "登录成功", kJoinedParentId},
                    LoginCase{"wrongPassword", "1", kJoinedParent, "parent02", "401", "用户名或密码错误", ""},
                    LoginCase{"passwordCase", "1", kJoinedParent, "PARENT01", "401", "用户名或密码错误", ""},
                    LoginCase{"unknownUser", "1", "13812345678", "parent01", "401", "用户名或密码错误", ""},
                    LoginCase{"teacherInParentApp", "1", "13900000001", "teacher01", "401",
                              "账号类型不符，请使用对应的客户端登录", ""},
                    LoginCase{"noPassword", "1", kJoinedParent, "", "400", "请输入密码", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AccountOperations, RecordCarriesEveryKeyTheAppReadsButNeverThePassword) {
    RunningSampleServer server;
    const core::Value record = server.call(
        "userlogin",
        {{"usertype", "1"}, {"username", kJoinedParent}, {"password", kJoinedParentPassword}})["result"];
    // The key is added to the message, as a failure inside the loop wouldn't say which one it was.
    for (const char* key : {"userid", "username", "email", "name", "mobile", "nickname", "classid",
                            "usertype", "joinclass", "headphoto", "point", "noticeid", "teach"}) {
        EXPECT_TRUE(record[key].isString()) << key;
    }
    EXPECT_FALSE(record.contains("password"));
    // The sample avatar's address names the running server, and the server serves it.
    const std::string headphoto = record["headphoto"].str();
    const std::string prefix = server.server().baseUrl() + "/talvo/upload/";
    // Searching at position 0 only makes this a test for the beginning of the string. It's an
    // ASSERT because the next line cuts off the base address by its length.
    ASSERT_EQ(headphoto.rfind(prefix, 0), 0u) << headphoto;
    // Cutting off the base address leaves the path, from "/talvo/upload/" on, for the request.
    EXPECT_EQ(server.get(headphoto.substr(server.server().baseUrl().size())).contentType, "image/png");
}

TEST(AccountOperations, NewUserRegistersWithACodeAndThenSignsIn) {
    RunningSampleServer server;
    std::vector<std::string> announced;
    // Installs a hook that notes the id of each newly registered user; it's compared at the end of
    // the test.
    server.server().withState([&](sample::SampleState& state) {
        state.onNewUser = [&](const std::string& userid) { announced.push_back(userid); };
    });
    const core::Value captcha = server.call("getcaptcha", {{"username", "13712345678"}, {"type", "1"}});
    ASSERT_EQ(captcha["code"].str(), "200");
    EXPECT_EQ(captcha["captcha"].str(), "123456");
    // No account has this number yet, so the reply names no user. The password reset test expects
    // the parent's id in the same place.
    EXPECT_EQ(captcha["userid"].str(), "");

    const core::Value registered = server.call("userregister", {{"usertype", "1"},
                                                                {"username", "13712345678"},
                                                                {"password", "secret12"},
                                                                {"captcha", captcha["captcha"].str()},
                                                                {"deviceid", "D-1"}});
    ASSERT_EQ(registered["code"].str(), "200") << registered["message"].str();
    const std::string userid = registered["result"]["userid"].str();
    EXPECT_FALSE(userid.empty());
    EXPECT_EQ(registered["result"]["joinclass"].str(), "0");
    EXPECT_FALSE(registered["result"].contains("password"));

    const core::Value login =
        server.call("userlogin", {{"usertype", "1"}, {"username", "13712345678"}, {"password", "secret12"}});
    ASSERT_EQ(login["code"].str(), "200");
    EXPECT_EQ(login["result"]["userid"].str(), userid);
    // Compares the whole record, so signing in must give back just what registering answered.
    EXPECT_EQ(login["result"], registered["result"]);

    // The password differs from the first one, so the refusal rests on the name alone.
    const core::Value again = server.call(
        "userregister", {{"usertype", "1"}, {"username", "13712345678"}, {"password", "other123"}});
    EXPECT_EQ(again["code"].str(), "409");
    EXPECT_EQ(again["message"].str(), "该用户名已被注册");
    // Exactly one entry: the first registration was announced, the refused one wasn't.
    server.server().withState(
        [&](sample::SampleState&) { EXPECT_EQ(announced, std::vector<std::string>{userid}); });
}

// An attempt that must be refused and the message it gets. With an empty captcha the field isn't
// sent at all.
struct RegisterCase {
    const char* name;
    const char* username;
    const char* password;
    const char* captcha;
    const char* message;
};

class RegisterRefusalTest : public testing::TestWithParam<RegisterCase> {};

TEST_P(RegisterRefusalTest, StoresNothing) {
    const RegisterCase& c = GetParam();
    RunningSampleServer server;
    // Issues a code first, so the wrongCode case is measured against a real one.
    server.call("getcaptcha", {{"username", "13712345678"}, {"type", "1"}});
    RunningSampleServer::Fields fields{{"usertype", "1"}, {"username", c.username}, {"password", c.password}};
    if (*c.captcha) fields.emplace_back("captcha", c.captcha);
    const core::Value reply = server.call("userregister", fields);
    // Only the message is pinned down for each case; the code may be anything but success.
    EXPECT_NE(reply["code"].str(), "200");
    EXPECT_EQ(reply["message"].str(), c.message);
    // Signing in with the very same name and password must fail too, which shows that no account
    // was made.
    const core::Value login =
        server.call("userlogin", {{"usertype", "1"}, {"username", c.username}, {"password", c.password}});
    EXPECT_NE(login["code"].str(), "200");
}

// The cases sit just outside the limits. The first name has eleven digits like a valid number but
// starts with 127, the second has one digit too few, and the passwords have 5 and 13 characters
// where 6 to 12 are allowed. wrongCode is valid except for its code, which isn't the issued
// 123456.
INSTANTIATE_TEST_SUITE_P(
    Refusals, RegisterRefusalTest,
    testing::Values(RegisterCase{"notMobileNorMail", "12712345678", "secret12", "",
                                 "请输入邮箱或者手机号作为用户名"},
                    RegisterCase{"tenDigits", "1371234567", "secret12", "", "请输入邮箱或者手机号作为用户名"},
                    RegisterCase{"passwordTooShort", "13712345678", "12345", "", "请输入6至12位密码"},
                    RegisterCase{"passwordTooLong", "13712345678", "1234567890123", "", "请输入6至12位密码"},
                    RegisterCase{"wrongCode", "13712345678", "secret12", "654321", "验证码错误"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AccountOperations, PasswordResetNeedsTheIssuedCodeOnce) {
    RunningSampleServer server;
    const core::Value captcha = server.call("getcaptcha", {{"username", kJoinedParent}, {"type", "1"}});
    ASSERT_EQ(captcha["code"].str(), "200");
    EXPECT_EQ(captcha["userid"].str(), kJoinedParentId);
    EXPECT_EQ(captcha["username"].str(), kJoinedParent);
    const RunningSampleServer::Fields reset{{"captcha", "123456"},
                                            {"userid", kJoinedParentId},
                                            {"password", "newpass1"},
                                            {"username", kJoinedParent},
                                            {"deviceid", "D-1"}};

    RunningSampleServer::Fields wrong = reset;
    // The captcha is the first field of the list above, so index 0 must stay in step with that
    // order.
    wrong[0].second = "111111";
    EXPECT_EQ(server.call("updatepassword", wrong)["message"].str(), "验证码错误");

    // Succeeds after the wrong attempt, so a mistyped code doesn't use up the issued one.
    const core::Value changed = server.call("updatepassword", reset);
    ASSERT_EQ(changed["code"].str(), "200");
    EXPECT_EQ(changed["message"].str(), "修改密码成功");
    // The code is used up.
    EXPECT_EQ(server.call("updatepassword", reset)["message"].str(), "验证码错误");

    auto login = [&](const char* password) {
        return server
            .call("userlogin",
                  {{"usertype", "1"}, {"username", kJoinedParent}, {"password", password}})["code"]
            .str();
    };
    EXPECT_EQ(login("newpass1"), "200");
    // The old password must stop working, not just the new one start.
    EXPECT_EQ(login(kJoinedParentPassword), "401");
}

// The password that changes is that of the account whose code was verified, whoever is signed
// in; a code verifies no other account.
TEST(AccountOperations, ThePasswordChangesForTheVerifiedAccountOnly) {
    RunningSampleServer server;
    auto login = [&](const char* username, const char* password) {
        return server
            .call("userlogin", {{"usertype", "1"}, {"username", username}, {"password", password}})["code"]
            .str();
    };
    // This code belongs to 13800000002. Both attempts below send it and the same userid, and
    // differ in the user name.
    server.call("getcaptcha", {{"username", "13800000002"}, {"type", "1"}});
    const core::Value other = server.call("updatepassword", {{"captcha", "123456"},
                                                             {"userid", kJoinedParentId},
                                                             {"password", "stolen12"},
                                                             {"username", kJoinedParent}});
    // The digits are right but were issued for another user name, so they don't count here.
    EXPECT_EQ(other["message"].str(), "验证码错误") << "a code for 13800000002 verifies no other account";
    EXPECT_EQ(login(kJoinedParent, kJoinedParentPassword), "200");

    // Signed in as one parent, verified as another: the other's password changes.
    const core::Value changed = server.call("updatepassword", {{"captcha", "123456"},
                                                               {"userid", kJoinedParentId},
                                                               {"password", "newpass2"},
                                                               {"username", "13800000002"}});
    // The userid still names the first parent; the user name decides whose password is set. The
    // refused attempt above left the code usable.
    EXPECT_EQ(changed["message"].str(), "修改密码成功");
    EXPECT_EQ(login("13800000002", "newpass2"), "200");
    EXPECT_EQ(login(kJoinedParent, kJoinedParentPassword), "200") << "the signed-in parent's password stays";
    // Rules out that the new password was set for both accounts.
    EXPECT_EQ(login(kJoinedParent, "newpass2"), "401");
}

// Type 1 asks for a mobile number and type 2 for an e-mail address. Each is refused under the
// other type, though both belong to the same account.
TEST(AccountOperations, CaptchaChecksTheAddressForItsKind) {
    RunningSampleServer server;
    EXPECT_EQ(
        server.call("getcaptcha", {{"username", "wang.parent@example.com"}, {"type", "1"}})["message"].str(),
        "请输入正确格式的手机号码");
    EXPECT_EQ(server.call("getcaptcha", {{"username", kJoinedParent}, {"type", "2"}})["message"].str(),
              "请输入正确格式的邮箱地址");
    const core::Value byMail =
        server.call("getcaptcha", {{"username", "wang.parent@example.com"}, {"type", "2"}});
    EXPECT_EQ(byMail["code"].str(), "200");
    // The reply carries the account's user name, not the address that was asked about.
    EXPECT_EQ(byMail["username"].str(), kJoinedParent);
}

TEST(AccountOperations, ProfileUpdateValidatesBeforeChangingAnything) {
    RunningSampleServer server;
    // The nickname is fine and the mobile number has only ten digits. Sending both shows that one
    // bad field keeps the good one from being saved.
    const core::Value refused = server.call(
        "userupdate",
        {{"userid", kJoinedParentId}, {"nickname", "新昵称"}, {"mobile", "1380000000"}, {"email", ""}});
    EXPECT_EQ(refused["message"].str(), "请输入正确格式的电话号码");
    // Read back by a separate call, as the refusal alone wouldn't show a nickname already changed.
    EXPECT_EQ(server.call("getuserinfo", {{"userid", kJoinedParentId}})["result"]["nickname"].str(),
              "小明妈妈");

    const core::Value saved = server.call("userupdate", {{"userid", kJoinedParentId},
                                                         {"name", "王小明家长"},
                                                         {"nickname", "新昵称"},
                                                         {"mobile", ""},
                                                         {"email", "new@example.com"}});
    ASSERT_EQ(saved["code"].str(), "200");
    EXPECT_EQ(saved["result"]["nickname"].str(), "新昵称");
    // An empty mobile number is accepted and stored as empty, unlike a malformed one.
    EXPECT_EQ(saved["result"]["mobile"].str(), "");
    EXPECT_FALSE(saved["result"].contains("password"));
    // A fresh read gives the same record, so the update was stored and not just echoed.
    EXPECT_EQ(server.call("getuserinfo", {{"userid", kJoinedParentId}})["result"], saved["result"]);
}

TEST(AccountOperations, UserInfoAndFeedbackNeedWhatTheyName) {
    RunningSampleServer server;
    // A missing userid and one that nobody has are answered alike.
    EXPECT_EQ(server.call("getuserinfo")["code"].str(), "401");
    EXPECT_EQ(server.call("getuserinfo", {{"userid", "999999"}})["code"].str(), "401");
    // The content isn't empty but holds only spaces and a line break, which counts as nothing
    // entered.
    EXPECT_EQ(server.call("addfeedback", {{"userid", kJoinedParentId}, {"content", " \n "}})["message"].str(),
              "请输入反馈内容");
    EXPECT_EQ(server.call("addfeedback", {{"userid", kJoinedParentId}, {"content", "很好用"}})["code"].str(),
              "200");
    server.server().withState([](sample::SampleState& state) {
        // One entry means the blank feedback wasn't kept. The ASSERT leaves the lambda on failure,
        // before the first entry is read.
        ASSERT_EQ(state.feedback.size(), 1u);
        EXPECT_EQ(state.feedback.at(0)["content"].str(), "很好用");
    });
}

}  // namespace
}  // namespace sampletest
