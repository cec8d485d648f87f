/*
 * Holds at most one pending code per user name: issue replaces it, a match in consume erases it,
 * and a mismatch leaves it.
 */
#include "tools/sample-server/CaptchaBook.h"

namespace sample {

std::string CaptchaBook::issue(std::string_view username) {
    codes_[std::string(username)] = std::string(kCode);
    return std::string(kCode);
}

bool CaptchaBook::consume(std::string_view username, std::string_view code) {
    const auto it = codes_.find(username);
    if (it == codes_.end() || code.empty() || it->second != code) return false;
    codes_.erase(it);
    return true;
}

}  // namespace sample
