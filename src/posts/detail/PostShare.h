#pragma once

#include <string>

#include "platform/core/Value.h"
#include "platform/ui/overlays/ActionSheet.h"
#include "platform/ui/view/View.h"

// Sharing a topic through the share kit: the kit set up with the app's credentials, then the
// share sheet with WeChat chats, WeChat moments, QQ and Qzone. Neither WeChat nor QQ exists on
// this computer, so a chosen target answers so.
class PostShare : public ui::ActionSheetDelegate {
  public:
    static constexpr const char* kTargets[] = {"微信好友", "微信朋友圈", "QQ", "QQ空间"};
    // The kit's names of the targets, in the sheet's order.
    static constexpr const char* kTargetNames[] = {"wxsession", "wxtimeline", "qq", "qzone"};

    // Shows the sheet over the view for the topic's title and link.
    void shareTopic(ui::View& over, const core::Value& text, const core::Value& link);
    void clickedButtonAtIndex(ui::ActionSheet& sheet, long index) override;

    const std::string& text() const { return text_; }
    const std::string& link() const { return link_; }

  private:
    std::string text_;
    std::string link_;
};
