#pragma once

#include <memory>
#include <string>

#include "platform/ui/view/View.h"
#include "src/chat/model/MessageModel.h"

namespace ui {
class ImageView;
}

// The base of every message bubble: the side's stretched background filling the bubble, the
// model shown, and a tap that becomes a named event up the responder chain.
class EMChatBaseBubbleView : public ui::View {
  public:
    std::string className() const override { return "EMChatBaseBubbleView"; }

    const MessageModelPtr& model() const { return model_; }
    virtual void setModel(const MessageModelPtr& model);
    ui::ImageView* backImageView() const { return backImageView_.get(); }

    // The bubble's size for the model, from the cached message layout.
    ui::Size sizeThatFits(ui::Size size) const override;
    // The tap at a point in the bubble's coordinates.
    virtual void bubbleViewPressed(ui::Point point);

  protected:
    void didCreate() override;
    // Raises an event with {"message": the model's id} and the extra entries.
    void routeEvent(const char* name, core::Value extra = {});

  private:
    MessageModelPtr model_;
    std::shared_ptr<ui::ImageView> backImageView_;
};
