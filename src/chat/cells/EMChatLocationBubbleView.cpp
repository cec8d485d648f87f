/*
 * Shows a location as a stock preview picture with the message's address over it. The band and the
 * label are children of the preview, so layoutSubviews first places the preview and then sets
 * their frames in its coordinates.
 */
#include "src/chat/cells/EMChatLocationBubbleView.h"

#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "src/chat/cells/BubbleContentFrame.h"
#include "src/chat/cells/ChatCellEvents.h"

void EMChatLocationBubbleView::didCreate() {
    EMChatBaseBubbleView::didCreate();
    locationImageView_ = ui::View::create<ui::ImageView>();
    // A starting frame only; layoutSubviews replaces it with the content frame.
    locationImageView_->setFrame(ui::Rect(0, 0, 95, 95));
    addSubview(locationImageView_);
    // A dark band behind the address keeps white text readable over any map; it reaches a little
    // beyond the text on either side, so the text does not touch its edges.
    addressBand_ = ui::View::create<ui::View>();
    addressBand_->setBackgroundColor(ui::Color::rgba(0, 0, 0, 0.45));
    addressBand_->setUserInteractionEnabled(false);
    // The band is added before the label so that it lies beneath the text.
    locationImageView_->addSubview(addressBand_);
    addressLabel_ = ui::View::create<ui::Label>();
    addressLabel_->setFont(ui::Font::systemFont(10));
    addressLabel_->setTextColor(ui::Color::whiteColor());
    addressLabel_->setNumberOfLines(0);
    addressLabel_->setLineBreakMode(ui::LineBreakMode::CharWrap);
    locationImageView_->addSubview(addressLabel_);
}

void EMChatLocationBubbleView::setModel(const MessageModelPtr& model) {
    EMChatBaseBubbleView::setModel(model);
    auto preview = ui::Image::named("chat_location_preview");
    // The same picture serves every location, whatever the model; only the address differs.
    locationImageView_->setImage(preview ? preview->stretchable(10, 10) : nullptr);
    addressLabel_->setText(model ? model->address : std::string());
}

void EMChatLocationBubbleView::layoutSubviews() {
    EMChatBaseBubbleView::layoutSubviews();
    const ui::Rect preview = bubbleContentFrame(bounds().size, model() && model()->isSender);
    locationImageView_->setFrame(preview);
    // Both strips start 30 points above the lower edge and are 25 high, leaving 5 points below. In
    // a preview of 95 by 95 the label gets x 5, y 65, width 85 and the band x 1, y 65, width 93.
    addressLabel_->setFrame(ui::Rect(5, preview.height() - 30, preview.width() - 10, 25));
    addressBand_->setFrame(ui::Rect(1, preview.height() - 30, preview.width() - 2, 25));
    // With no address the band would be an empty dark strip, so it is hidden.
    addressBand_->setHidden(addressLabel_->text().empty());
}

void EMChatLocationBubbleView::bubbleViewPressed(ui::Point) {
    routeEvent(kRouterEventLocationBubbleTapEventName);
}
