#pragma once

#include <map>
#include <string>
#include <string_view>

namespace sample {

// Verification codes handed out per user name. The sample server sends no SMS or mail: every
// code is the same fixed text, written to the log so a person can type it.
class CaptchaBook {
  public:
    static constexpr std::string_view kCode = "123456";

    std::string issue(std::string_view username);
    // True when the code was issued for the name; a matching code is used up.
    bool consume(std::string_view username, std::string_view code);

  private:
    std::map<std::string, std::string, std::less<>> codes_;
};

}  // namespace sample
