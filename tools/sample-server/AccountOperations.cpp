/*
 * Answers the account requests: sign-in, registration, verification codes, password, profile and
 * feedback. Each handler checks the form step by step and returns a failure reply at the first
 * fault, so a refused request leaves the accounts as they were. Codes tie three handlers together:
 * sendCaptcha issues one under a name, and registerUser or changePassword must consume it under
 * the same name. Account records are shared with the directory, so setting a key on a found record
 * changes the stored account.
 */
#include "tools/sample-server/AccountOperations.h"

#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/Strings.h"
#include "tools/sample-server/AccountRules.h"
#include "tools/sample-server/Reply.h"

namespace sample {
namespace {

// Both limits count UTF-16 units, so a character outside the basic plane, such as an emoji, counts
// as two.
constexpr std::size_t kMaxNameLength = 32;
constexpr std::size_t kMaxFeedbackLength = 500;

core::Value logIn(OperationContext& context) {
    const std::string username = context.form.get("username");
    const std::string password = context.form.get("password");
    if (username.empty()) return failure(code::kBadRequest, "请输入用户名");
    if (password.empty()) return failure(code::kBadRequest, "请输入密码");
    const core::Value user = context.state.users.findByLogin(username);
    // An unknown name and a wrong password get the same reply.
    if (user.isNull() || user["password"].str() != password) {
        return failure(code::kUnauthorized, "用户名或密码错误");
    }
    const std::string usertype = context.form.get("usertype");
    // The client may leave the type out. One that is sent must match the account, and this is
    // checked only once the password is right.
    if (!usertype.empty() && usertype != user["usertype"].str()) {
        return failure(code::kUnauthorized, "账号类型不符，请使用对应的客户端登录");
    }
    return success("登录成功", UserDirectory::publicRecord(user));
}

core::Value registerUser(OperationContext& context) {
    const std::string username = context.form.get("username");
    const std::string password = context.form.get("password");
    // A form without the field registers a parent, type "1"; any other type is refused in the next
    // line.
    const std::string usertype = context.form.contains("usertype") ? context.form.get("usertype") : "1";
    if (usertype != "1") return failure(code::kBadRequest, "只能注册家长账号");
    if (username.empty()) return failure(code::kBadRequest, "请输入用户名");
    if (!isMobileNumber(username) && !isValidEmail(username)) {
        return failure(code::kBadRequest, "请输入邮箱或者手机号作为用户名");
    }
    if (password.empty()) return failure(code::kBadRequest, "请输入密码");
    if (!isAcceptablePassword(password)) return failure(code::kBadRequest, "请输入6至12位密码");
    // Comes before the code is looked at, so a taken name does not reach consume().
    if (!context.state.users.findByLogin(username).isNull())
        return failure(code::kConflict, "该用户名已被注册");
    // The app registers without a code; one that is sent must be right.
    const std::string captcha = context.form.get("captcha");
    if (!captcha.empty() && !context.state.captchas.consume(username, captcha)) {
        return failure(code::kBadRequest, "验证码错误");
    }
    const core::Value user = context.state.users.add(username, password, usertype);
    // The hook is optional. It runs after add() because it needs the id that add() gave the
    // account.
    if (context.state.onNewUser) context.state.onNewUser(user["userid"].str());
    return success("注册成功", UserDirectory::publicRecord(user));
}

core::Value sendCaptcha(OperationContext& context) {
    const std::string username = context.form.get("username");
    const std::string type = context.form.get("type");
    // The type picks the channel, "1" for a mobile number and "2" for an email address, and the
    // name must have the matching form.
    if (type == "1") {
        if (!isMobileNumber(username)) return failure(code::kBadRequest, "请输入正确格式的手机号码");
    } else if (type == "2") {
        if (!isValidEmail(username)) return failure(code::kBadRequest, "请输入正确格式的邮箱地址");
    } else {
        return failure(code::kBadRequest, "验证方式错误");
    }
    // A known account answers its own name and id (the password screen sends them back); an
    // unknown name still gets a code, for a registration.
    const core::Value user = context.state.users.findByLogin(username);
    // The code is filed under the account's username, not under what was typed. If an account is
    // found by its email address, the code still belongs to its username, which is where
    // changePassword looks for it. For an unknown name the typed text is used, as registerUser
    // does.
    const std::string name = user.isNull() ? username : user["username"].str();
    const std::string captcha = context.state.captchas.issue(name);
    core::debugLog("sample-server: verification code for " + name + ": " + captcha);
    core::Value reply = success(type == "1" ? "验证码已发送到您的手机" : "验证码已发送到您的邮箱");
    reply.set("captcha", captcha);
    reply.set("username", name);
    // An empty id tells the caller that no account has this name yet.
    reply.set("userid", user.isNull() ? std::string() : user["userid"].str());
    return reply;
}

// The account is the one whose code was verified ("username"), whoever is signed in.
core::Value changePassword(OperationContext& context) {
    core::Value user = context.state.users.findByLogin(context.form.get("username"));
    if (user.isNull()) return failure(code::kUnknown, "用户不存在");
    const std::string password = context.form.get("password");
    if (password.empty()) return failure(code::kBadRequest, "请输入密码");
    if (!isAcceptablePassword(password)) return failure(code::kBadRequest, "请输入6至12位密码");
    // Comes after the password checks, so a password of the wrong length does not cost the user
    // the code.
    if (!context.state.captchas.consume(user["username"].str(), context.form.get("captcha"))) {
        return failure(code::kBadRequest, "验证码错误");
    }
    // Edits the shared record, so the new password counts from the next sign-in without a separate
    // save.
    user.set("password", password);
    return success("修改密码成功");
}

core::Value userInfo(OperationContext& context) {
    const core::Value user = context.user();
    if (user.isNull()) return failure(code::kUnauthorized, "请先登录");
    return success("查询成功", UserDirectory::publicRecord(user));
}

core::Value updateProfile(OperationContext& context) {
    core::Value user = context.user();
    if (user.isNull()) return failure(code::kUnauthorized, "请先登录");
    const FormFields& form = context.form;
    const std::string mobile = form.get("mobile");
    const std::string email = form.get("email");
    // Empty text passes here and for the email, so a user can clear either one.
    if (!mobile.empty() && !isMobileNumber(mobile))
        return failure(code::kBadRequest, "请输入正确格式的电话号码");
    if (!email.empty() && !isValidEmail(email)) return failure(code::kBadRequest, "请输入正确格式的邮箱账号");
    for (const char* key : {"name", "nickname"}) {
        if (core::utf16Length(form.get(key)) > kMaxNameLength) {
            return failure(code::kBadRequest, "名称不能超过32个字");
        }
    }
    // Only these four keys can change; other fields in the form are ignored. A key that was not
    // sent keeps its value. The loop runs after all checks, so a form with one bad field changes
    // nothing.
    for (const char* key : {"name", "nickname", "mobile", "email"}) {
        if (form.contains(key)) user.set(key, form.get(key));
    }
    return success("修改资料成功", UserDirectory::publicRecord(user));
}

core::Value addFeedback(OperationContext& context) {
    const std::string content = context.form.get("content");
    // True for text of nothing but blanks and line breaks, and for empty text too.
    if (content.find_first_not_of(" \t\r\n") == std::string::npos) {
        return failure(code::kBadRequest, "请输入反馈内容");
    }
    if (core::utf16Length(content) > kMaxFeedbackLength)
        return failure(code::kBadRequest, "反馈内容不能超过500个字");
    // Feedback needs no sign-in: no user is looked up, and the id is kept as it was sent.
    context.state.feedback.append(core::Value::dictionary({
        {"userid", context.form.get("userid")},
        {"content", content},
    }));
    // Written as JSON, line breaks in the text are escaped, so the content stays on one log line.
    core::debugLog("sample-server: feedback from user \"" + context.form.get("userid") +
                   "\": " + core::json::write(core::Value(content)));
    return success("提交成功");
}

}  // namespace

// The strings are the operation names that requests use. A handler can be renamed freely, but a
// changed string cuts off the clients that send it.
void addAccountOperations(OperationTable& table) {
    table.add("userlogin", logIn);
    table.add("userregister", registerUser);
    table.add("getcaptcha", sendCaptcha);
    table.add("updatepassword", changePassword);
    table.add("getuserinfo", userInfo);
    table.add("userupdate", updateProfile);
    table.add("addfeedback", addFeedback);
}

}  // namespace sample
