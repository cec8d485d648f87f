#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/share/ShareResponse.h"

namespace ui {
class View;
}

namespace share {

// The share kit as the app registers it: its own key and the credentials of the WeChat and QQ
// connectors. When WeChat or QQ hands control back to the app it opens a URL whose scheme names
// the app there ("wx…" for WeChat, "tencent<id>" or "QQ<hex id>" for QQ); only such URLs of a
// connector that was set up are the kit's to handle.
//
// Sharing goes through the kit's sheet: the user picks a target, the kit hands the content to
// the target's app and reports how it ended. Neither WeChat nor QQ has an app for this
// platform, so a share that gets that far always ends as the kit reports a missing client.
// Main thread only.
class ShareKit {
  public:
    static ShareKit& shared();

    void registerApp(const std::string& appKey);
    bool isRegistered() const { return !appKey_.empty(); }
    const std::string& appKey() const { return appKey_; }

    // The connectors' credentials and the link the target's app shows for the app.
    void connectWeChat(const std::string& appId, const std::string& appSecret,
                       const std::string& redirectUrl = {});
    void connectQQ(const std::string& appId, const std::string& appKey, const std::string& redirectUrl = {});
    bool isWeChatConnected() const { return !wechatAppId_.empty(); }
    bool isQQConnected() const { return !qqAppId_.empty(); }

    const std::string& wechatRedirectUrl() const { return wechatRedirectUrl_; }
    const std::string& qqRedirectUrl() const { return qqRedirectUrl_; }

    // Whether the app that shares to the target is on this device (never here).
    static bool isClientInstalled(SharePlatform platform);

    using ResultHandler = std::function<void(const ShareResponse& response)>;
    // The sheet of the targets, in the order given, over the view's window; the handler (may be
    // empty) hears once how the share ended: cancelled from the sheet, or the chosen target's
    // outcome. The app key must be the one the kit was registered with.
    void showShareActionSheet(ui::View* over, const std::string& appKey, const ShareContent& content,
                              const std::vector<SharePlatform>& platforms, ResultHandler handler);
    // What sharing the content to the target comes to, without a sheet.
    ShareResponse share(SharePlatform platform, const std::string& appKey, const ShareContent& content) const;

    // True when the URL is a return from a connected WeChat or QQ; false for anything else
    // (including anything before registerApp).
    bool handleOpenURL(const std::string& url) const;
    int handledURLs() const { return handled_; }

    // Back to an unregistered kit (tests).
    void reset();

  private:
    std::string appKey_;
    std::string wechatAppId_;
    std::string wechatAppSecret_;
    std::string qqAppId_;
    std::string qqAppKey_;
    std::string wechatRedirectUrl_;
    std::string qqRedirectUrl_;
    mutable int handled_ = 0;
};

}  // namespace share
