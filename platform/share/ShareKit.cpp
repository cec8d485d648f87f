/*
 * Decides how a share ends and recognises the URLs with which WeChat or QQ return to the app.
 * showShareActionSheet() turns the picked row into a platform and asks share(), which reports the
 * first check that fails: registration, then connector, then client. registerApp() and the connect
 * methods have to come before, since an empty key or id counts as not set up.
 */
#include "platform/share/ShareKit.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "platform/ui/overlays/ActionSheet.h"

namespace share {

namespace {

std::string lower(std::string s) {
    // Taking unsigned char matters: std::tolower is undefined for negative values, which a plain
    // char may hold.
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
    // Ten digits keep the value far inside what std::stoull can hold, so it does not throw, and
    // give at most nine hexadecimal digits, which fit in `buf`.
    if (appId.size() > 10) return {};
    char buf[16];
    // An id of "255" becomes "qq000000ff", in lower case because schemeOf() returns lower case.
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

void ShareKit::connectWeChat(const std::string& appId, const std::string& appSecret,
                             const std::string& redirectUrl) {
    wechatAppId_ = appId;
    wechatAppSecret_ = appSecret;
    wechatRedirectUrl_ = redirectUrl;
}

void ShareKit::connectQQ(const std::string& appId, const std::string& appKey,
                         const std::string& redirectUrl) {
    qqAppId_ = appId;
    qqAppKey_ = appKey;
    qqRedirectUrl_ = redirectUrl;
}

bool ShareKit::isClientInstalled(SharePlatform) {
    return false;
}

ShareResponse ShareKit::share(SharePlatform platform, const std::string& appKey, const ShareContent&) const {
    const bool wechat = needsWeChat(platform);
    auto failure = [platform](ShareError error, std::string text) {
        return ShareResponse{ShareState::Fail, platform, error, std::move(text)};
    };
    // isRegistered() is asked first because an empty key would otherwise match the empty key of an
    // unregistered kit.
    if (!isRegistered() || appKey != appKey_) return failure(ShareError::NotRegistered, "分享组件尚未注册");
    if (wechat ? !isWeChatConnected() : !isQQConnected())
        return failure(ShareError::NotConnected, wechat ? "尚未设置微信的应用信息" : "尚未设置QQ的应用信息");
    if (!isClientInstalled(platform))
        return failure(ShareError::ClientNotInstalled, wechat ? "您还没有安装微信" : "您还没有安装QQ");
    // A client would take the content from here; this platform has none.
    return ShareResponse{ShareState::Success, platform, ShareError::None, {}};
}

void ShareKit::showShareActionSheet(ui::View* over, const std::string& appKey, const ShareContent& content,
                                    const std::vector<SharePlatform>& platforms, ResultHandler handler) {
    std::vector<std::string> titles;
    // Titles follow the order of `platforms`, which lets the click handler use the sheet's index
    // on that list.
    for (SharePlatform platform : platforms) titles.push_back(platformTitle(platform));
    auto sheet = ui::ActionSheet::make("分享到", nullptr, "取消", "", titles);
    // The sheet keeps the handler until it goes; the answer is the kit's as it was set up when
    // the sheet showed.
    sheet->setClickHandler([kit = *this, appKey, content, platforms, handler](long index) {
        // Starts out as Cancel with no platform, so an index outside the list is reported as a
        // cancelled share.
        ShareResponse response;
        if (index >= 0 && index < static_cast<long>(platforms.size()))
            response = kit.share(platforms[static_cast<std::size_t>(index)], appKey, content);
        if (handler) handler(response);
    });
    sheet->showInView(over);
}

bool ShareKit::handleOpenURL(const std::string& url) const {
    if (!isRegistered()) return false;
    const std::string scheme = schemeOf(url);
    // Has to stay ahead of the comparisons: qqHexScheme() gives an empty string for an id it can't
    // convert, and an empty scheme would match that.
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
