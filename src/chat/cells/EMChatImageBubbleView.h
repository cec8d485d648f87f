#pragma once

#include <memory>
#include <string>

#include "src/chat/cells/EMChatBaseBubbleView.h"

namespace ui {
class ImageView;
}

// A picture message: the longer side of the picture 120 points long; a picture that is not on
// the device shows "imageDownloadFail.png".
class EMChatImageBubbleView : public EMChatBaseBubbleView {
  public:
    std::string className() const override { return "EMChatImageBubbleView"; }

    ui::ImageView* imageView() const { return imageView_.get(); }
    void setModel(const MessageModelPtr& model) override;
    void layoutSubviews() override;
    void bubbleViewPressed(ui::Point point) override;

  protected:
    void didCreate() override;

  private:
    std::shared_ptr<ui::ImageView> imageView_;
};
