#pragma once

#include <string>

namespace share {

// The share kit as the app registers it: its own key and the credentials of the WeChat and QQ
// connectors. When WeChat or QQ hands control back to the app it opens a URL whose scheme names
// the app there ("wx…" for WeChat, "tencent<id>" or "QQ<hex id>" for QQ); only such URLs of a
// connector that was set up are the kit's to handle. Main thread only.
class ShareKit {
  public:
    static ShareKit& shared();

    void registerApp(const std::string& appKey);
    bool isRegistered() const { return !appKey_.empty(); }
    const std::string& appKey() const { return appKey_; }

    void connectWeChat(const std::string& appId, const std::string& appSecret);
    void connectQQ(const std::string& appId, const std::string& appKey);
    bool isWeChatConnected() const { return !wechatAppId_.empty(); }
    bool isQQConnected() const { return !qqAppId_.empty(); }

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
    mutable int handled_ = 0;
};

}  // namespace share
