/*
 * Adds a play button to the picture bubble and gives it an event of its own. Loading the thumbnail
 * and handling taps elsewhere stay with the picture bubble, so both overrides call its version
 * first.
 */
#include "src/chat/cells/EMChatVideoBubbleView.h"

#include "platform/ui/controls/Button.h"
#include "src/chat/cells/ChatCellEvents.h"

void EMChatVideoBubbleView::didCreate() {
    EMChatImageBubbleView::didCreate();
    videoPlayButton_ = ui::View::create<ui::Button>(ui::ButtonType::Custom);
    videoPlayButton_->setBackgroundImage(ui::Image::named("chat_video_play.png"));
    std::weak_ptr<EMChatVideoBubbleView> weak = weakSelf<EMChatVideoBubbleView>();
    videoPlayButton_->addTarget(ui::ControlEventTouchUpInside, [weak] {
        if (auto self = weak.lock()) self->playVideoAction();
    });
    // Added after the picture, so the button lies above it.
    addSubview(videoPlayButton_);
}

void EMChatVideoBubbleView::layoutSubviews() {
    EMChatImageBubbleView::layoutSubviews();
    const ui::Size size = bounds().size;
    // Centres the 50-point button by stepping back half its side: a bubble of 130 by 100 puts it
    // at x 40, y 25.
    videoPlayButton_->setFrame(ui::Rect(size.width / 2 - 25, size.height / 2 - 25, 50, 50));
}

void EMChatVideoBubbleView::playVideoAction() {
    routeEvent(kRouterEventChatCellVideoTapEventName);
}
