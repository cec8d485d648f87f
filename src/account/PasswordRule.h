#pragma once

#include <cstddef>
#include <string>

// The one password rule of the account forms. Sign-in, registration and the password reset
// apply the same rule, so nobody can set a password that the sign-in form then refuses.
class PasswordRule {
  public:
    static constexpr std::size_t kMinLength = 6;
    static constexpr std::size_t kMaxLength = 12;
    // The check's text when the length is wrong.
    static constexpr const char* kLengthText = "请输入6至12位密码";
    // The hint under the password fields.
    static constexpr const char* kHintText = "密码由6-12个字符组成，字母区分大小写";

    // 6 to 12 characters, counted as the forms count them (UTF-16 units).
    static bool acceptsLength(const std::string& password);
};
