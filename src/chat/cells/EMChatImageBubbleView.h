#pragma once

#include <memory>
#include <string>

#include "platform/ui/base/Geometry.h"
#include "src/chat/cells/EMChatBaseBubbleView.h"

namespace ui {
class ImageView;
}

// A picture message: the longer side of the picture 120 points long, decoded off the main thread
// at the size it shows once the bubble is laid out; a picture that is not on the device, or
// cannot be read, shows "imageDownloadFail.png".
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
    // Asks for the model's picture at the size it shows now, unless it was asked for already.
    void loadPicture();

    std::shared_ptr<ui::ImageView> imageView_;
    std::string picture_;
    std::string askedPicture_;
    ui::Size askedSize_;
};
