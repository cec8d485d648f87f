#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/base/Image.h"
#include "src/chat/cells/EMChatBaseBubbleView.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

// A voice message: its length, the sound-wave picture that runs while it plays, and on others'
// messages a red dot until it has been played. The bubble itself plays nothing: the screen
// flips the model's playing and played marks and reloads the row.
class EMChatAudioBubbleView : public EMChatBaseBubbleView {
  public:
    std::string className() const override { return "EMChatAudioBubbleView"; }

    void setModel(const MessageModelPtr& model) override;
    void layoutSubviews() override;
    void bubbleViewPressed(ui::Point point) override;
    void startAudioAnimation();
    void stopAudioAnimation();

    ui::ImageView* animationImageView() const { return animationImageView_.get(); }
    ui::Label* timeLabel() const { return timeLabel_.get(); }
    ui::View* isReadView() const { return isReadView_.get(); }

  protected:
    void didCreate() override;

  private:
    std::shared_ptr<ui::ImageView> animationImageView_;
    std::shared_ptr<ui::Label> timeLabel_;
    std::vector<ui::ImagePtr> senderAnimationImages_;
    std::vector<ui::ImagePtr> recevierAnimationImages_;
    std::shared_ptr<ui::View> isReadView_;
};
