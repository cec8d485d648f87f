#include "src/chat/cells/EMChatImageBubbleView.h"

#include "platform/ui/controls/ImageView.h"
#include "src/chat/cells/BubbleContentFrame.h"
#include "src/chat/cells/ChatCellEvents.h"

void EMChatImageBubbleView::didCreate() {
    EMChatBaseBubbleView::didCreate();
    imageView_ = ui::View::create<ui::ImageView>();
    imageView_->setContentMode(ui::ContentMode::AspectFill);
    imageView_->setClipsToBounds(true);
    imageView_->setCornerRadius(4);
    addSubview(imageView_);
}

void EMChatImageBubbleView::setModel(const MessageModelPtr& model) {
    EMChatBaseBubbleView::setModel(model);
    ui::ImagePtr picture;
    if (model) {
        picture = model->isSender ? model->image : model->thumbnailImage;
        if (!picture) picture = model->image;
    }
    imageView_->setImage(picture ? picture : ui::Image::named("imageDownloadFail.png"));
}

void EMChatImageBubbleView::layoutSubviews() {
    EMChatBaseBubbleView::layoutSubviews();
    imageView_->setFrame(bubbleContentFrame(bounds().size, model() && model()->isSender));
}

void EMChatImageBubbleView::bubbleViewPressed(ui::Point) {
    routeEvent(kRouterEventImageBubbleTapEventName);
}
