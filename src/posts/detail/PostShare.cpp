/*
 * Prepares the share kit for one topic and opens its sheet; the kit is registered and connected
 * before the sheet is shown, and showOutcome receives the response.
 */
#include "src/posts/detail/PostShare.h"

#include <vector>

#include "platform/share/ShareKit.h"
#include "src/common/controllers/UIViewControllerHUD.h"
#include "src/common/help/AppConfig.h"

void PostShare::shareTopic(ui::View& over, const core::Value& text, const core::Value& link) {
    const AppConfig& config = AppConfig::shared();
    // Stored first, because the connections and the sheet below read these members.
    text_ = text.toString();
    link_ = link.toString();
    auto& kit = share::ShareKit::shared();
    kit.registerApp(config.shareAppKey);
    kit.connectWeChat(config.wechatAppId, config.wechatAppSecret, link_);
    kit.connectQQ(config.qqAppId, config.qqAppKey, link_);
    std::vector<share::SharePlatform> targets;
    for (const char* name : kTargetNames) {
        // A name the kit does not know is left out of the sheet.
        if (auto platform = share::platformNamed(name)) targets.push_back(*platform);
    }
    kit.showShareActionSheet(&over, config.shareAppKey, {text_, kImageName, link_}, targets, showOutcome);
}

void PostShare::showOutcome(const share::ShareResponse& response) {
    // Other outcomes, and failures without a description, show nothing.
    if (response.state == share::ShareState::Fail && !response.errorDescription.empty())
        UIViewControllerHUD::showHint(response.errorDescription);
}
