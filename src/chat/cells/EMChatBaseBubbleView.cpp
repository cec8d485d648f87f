/*
 * Gives the bubbles their shared background, takes their size from the message layout and turns a
 * tap into an event carrying the message's id. didCreate has to run before setModel, which writes
 * to the background view made there.
 */
#include "src/chat/cells/EMChatBaseBubbleView.h"

#include "platform/ui/controls/ImageView.h"
#include "platform/ui/view/TapGestureRecognizer.h"
#include "src/chat/cells/ChatCellEvents.h"
#include "src/chat/cells/MessageLayout.h"

void EMChatBaseBubbleView::didCreate() {
    backImageView_ = ui::View::create<ui::ImageView>();
    backImageView_->setFrame(bounds());
    backImageView_->setUserInteractionEnabled(true);
    backImageView_->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    addSubview(backImageView_);
    std::weak_ptr<EMChatBaseBubbleView> weak = weakSelf<EMChatBaseBubbleView>();
    // The handler holds the bubble weakly, so it does not keep it alive and does nothing once it
    // is gone.
    addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer& tap) {
        if (auto self = weak.lock()) self->bubbleViewPressed(tap.locationInView(self.get()));
    }));
    setBackgroundColor(ui::Color::clear());
}

void EMChatBaseBubbleView::setModel(const MessageModelPtr& model) {
    model_ = model;
    const bool own = model && model->isSender;
    auto picture = ui::Image::named(own ? "chat_sender_bg" : "chat_receiver_bg");
    // The stretch point differs by side: 5 for the user's own picture, 35 for the other.
    backImageView_->setImage(picture ? picture->stretchable(own ? 5 : 35, 35) : nullptr);
}

ui::Size EMChatBaseBubbleView::sizeThatFits(ui::Size size) const {
    if (!model_) return size;
    // The bubble's size does not depend on the row's width: any cached layout answers it.
    if (auto cached = model_->layoutCache) return cached->bubbleSize;
    // The layout computed here is not stored, so each call without a cached one computes it again.
    return MessageLayout::compute(*model_, 0).bubbleSize;
}

void EMChatBaseBubbleView::bubbleViewPressed(ui::Point) {
    routeEvent(kRouterEventChatCellBubbleTapEventName);
}

void EMChatBaseBubbleView::routeEvent(const char* name, core::Value extra) {
    core::Value info = core::Value::dictionary({{kMessageKey, model_ ? model_->messageId : std::string()}});
    // Extra entries go in after the id; with no model the id is an empty string.
    for (const auto& [key, value] : extra.members()) info.set(key, value);
    routerEvent(name, info);
}
