#pragma once

#include <string>

#include "platform/core/Value.h"
#include "platform/share/ShareResponse.h"
#include "platform/ui/view/View.h"

// Sharing a topic through the share kit: the kit set up with the app's credentials and the
// topic's link, then its sheet with WeChat chats, WeChat moments, QQ and Qzone. How the share
// ended shows as a hint when it failed (here: the target's app is not installed).
class PostShare {
  public:
    // The kit's names of the targets, in the sheet's order.
    static constexpr const char* kTargetNames[] = {"wxsession", "wxtimeline", "qq", "qzone"};
    // The picture that goes with the text.
    static constexpr const char* kImageName = "AppIcon60x60";

    // Shows the sheet over the view for the topic's title and link.
    void shareTopic(ui::View& over, const core::Value& text, const core::Value& link);
    // What the screen shows of the kit's answer.
    static void showOutcome(const share::ShareResponse& response);

    const std::string& text() const { return text_; }
    const std::string& link() const { return link_; }

  private:
    std::string text_;
    std::string link_;
};
