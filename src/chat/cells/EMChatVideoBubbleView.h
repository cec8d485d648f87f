#pragma once

#include <memory>
#include <string>

#include "src/chat/cells/EMChatImageBubbleView.h"

namespace ui {
class Button;
}

// A video message: its thumbnail as a picture bubble with a play button in the middle. The
// button raises the video's event; a tap elsewhere the picture's.
class EMChatVideoBubbleView : public EMChatImageBubbleView {
  public:
    std::string className() const override { return "EMChatVideoBubbleView"; }

    ui::Button* videoPlayButton() const { return videoPlayButton_.get(); }
    void layoutSubviews() override;
    void playVideoAction();

  protected:
    void didCreate() override;

  private:
    std::shared_ptr<ui::Button> videoPlayButton_;
};
