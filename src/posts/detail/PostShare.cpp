#include "src/posts/detail/PostShare.h"

#include <iterator>

#include "platform/share/ShareKit.h"
#include "src/common/controllers/UIViewControllerHUD.h"
#include "src/common/help/AppConfig.h"

void PostShare::shareTopic(ui::View& over, const core::Value& text, const core::Value& link) {
    const AppConfig& config = AppConfig::shared();
    auto& kit = share::ShareKit::shared();
    kit.registerApp(config.shareAppKey);
    kit.connectWeChat(config.wechatAppId, config.wechatAppSecret);
    kit.connectQQ(config.qqAppId, config.qqAppKey);
    text_ = text.toString();
    link_ = link.toString();
    ui::ActionSheet::make("分享到", this, "取消", "", {std::begin(kTargets), std::end(kTargets)})
        ->showInView(&over);
}

void PostShare::clickedButtonAtIndex(ui::ActionSheet&, long index) {
    if (index < 0 || index >= static_cast<long>(std::size(kTargets))) return;
    UIViewControllerHUD::showHint(index < 2 ? "您还没有安装微信" : "您还没有安装QQ");
}
