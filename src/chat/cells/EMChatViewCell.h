#pragma once

#include <memory>
#include <string>

#include "src/chat/cells/EMChatViewBaseCell.h"

namespace ui {
class ActivityIndicator;
class Button;
}  // namespace ui

// A message row with its bubble placed beside the avatar and, on the user's own messages, the
// send state left of the bubble: a spinner while sending, the resend button once failed.
class EMChatViewCell : public EMChatViewBaseCell {
  public:
    using EMChatViewBaseCell::EMChatViewBaseCell;
    std::string className() const override { return "EMChatViewCell"; }

    static std::shared_ptr<EMChatBaseBubbleView> bubbleViewForMessageModel(const MessageModel& model);
    // The row's height at a table width (cached on the model).
    static double heightForRow(const MessageModel& model, double tableWidth);

    void setMessageModel(const MessageModelPtr& model) override;
    void layoutSubviews() override;
    bool canBecomeFirstResponder() const override { return true; }
    void retryButtonPressed();

    ui::ActivityIndicator* activtiy() const { return activtiy_.get(); }
    ui::View* activityView() const { return activityView_.get(); }
    ui::Button* retryButton() const { return retryButton_.get(); }

  protected:
    void setupSubviewsForMessageModel(const MessageModel& model) override;

  private:
    std::shared_ptr<ui::ActivityIndicator> activtiy_;
    std::shared_ptr<ui::View> activityView_;
    std::shared_ptr<ui::Button> retryButton_;
};
