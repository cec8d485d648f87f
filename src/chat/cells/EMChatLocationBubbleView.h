/*
 * Declares the bubble for a location message, which builds its views once in didCreate, takes the
 * address in setModel and places everything in layoutSubviews.
 */
#pragma once

#include <memory>
#include <string>

#include "src/chat/cells/EMChatBaseBubbleView.h"

namespace ui {
class ImageView;
class Label;
class View;
}  // namespace ui

// A location message: a map preview with the address along its lower edge.
class EMChatLocationBubbleView : public EMChatBaseBubbleView {
  public:
    std::string className() const override { return "EMChatLocationBubbleView"; }

    // These pointers stay owned by the bubble and are null until didCreate has run.
    ui::ImageView* locationImageView() const { return locationImageView_.get(); }
    ui::Label* addressLabel() const { return addressLabel_.get(); }
    ui::View* addressBand() const { return addressBand_.get(); }
    void setModel(const MessageModelPtr& model) override;
    void layoutSubviews() override;
    void bubbleViewPressed(ui::Point point) override;

  protected:
    void didCreate() override;

  private:
    std::shared_ptr<ui::ImageView> locationImageView_;
    // Band and label are children of the preview, not of the bubble itself.
    std::shared_ptr<ui::View> addressBand_;
    std::shared_ptr<ui::Label> addressLabel_;
};
