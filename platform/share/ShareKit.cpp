#include "platform/share/ShareKit.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace share {

namespace {

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

// "scheme" of "scheme://rest"; empty when the text has no scheme.
std::string schemeOf(const std::string& url) {
    const auto colon = url.find("://");
    if (colon == std::string::npos || colon == 0) return {};
    const std::string scheme = url.substr(0, colon);
    const bool valid = std::all_of(scheme.begin(), scheme.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '+' || c == '-' || c == '.';
    });
    return valid ? lower(scheme) : std::string();
}

// QQ also returns through "QQ" and its id as eight hexadecimal digits.
std::string qqHexScheme(const std::string& appId) {
    if (appId.empty() ||
        !std::all_of(appId.begin(), appId.end(), [](unsigned char c) { return std::isdigit(c); }))
        return {};
    if (appId.size() > 10) return {};
    char buf[16];
    std::snprintf(buf, sizeof buf, "qq%08llx", std::stoull(appId));
    return buf;
}

}  // namespace

ShareKit& ShareKit::shared() {
    static ShareKit instance;
    return instance;
}

void ShareKit::registerApp(const std::string& appKey) {
    appKey_ = appKey;
}

void ShareKit::connectWeChat(const std::string& appId, const std::string& appSecret) {
    wechatAppId_ = appId;
    wechatAppSecret_ = appSecret;
}

void ShareKit::connectQQ(const std::string& appId, const std::string& appKey) {
    qqAppId_ = appId;
    qqAppKey_ = appKey;
}

bool ShareKit::handleOpenURL(const std::string& url) const {
    if (!isRegistered()) return false;
    const std::string scheme = schemeOf(url);
    if (scheme.empty()) return false;
    const bool wechat = isWeChatConnected() && scheme == lower(wechatAppId_);
    const bool qq =
        isQQConnected() && (scheme == "tencent" + lower(qqAppId_) || scheme == qqHexScheme(qqAppId_));
    if (!wechat && !qq) return false;
    ++handled_;
    return true;
}

void ShareKit::reset() {
    *this = ShareKit();
}

}  // namespace share
