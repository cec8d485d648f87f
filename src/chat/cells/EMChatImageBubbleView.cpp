/*
 * Shows a picture message and loads its thumbnail only once the bubble has a size. setModel
 * records the path and asks for a layout; layoutSubviews sets the picture's frame and calls
 * loadPicture, which needs that frame to know what size to ask for.
 */
#include "src/chat/cells/EMChatImageBubbleView.h"

#include "platform/ui/browsing/ImageLoader.h"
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
    picture_ = model ? model->thumbnailPath : std::string();
    if (picture_.empty()) {
        // Forgetting the last request lets the same path load again if a later model brings it
        // back; otherwise loadPicture would take it as already asked for.
        askedPicture_.clear();
        ui::ImageLoader::shared().cancel(*imageView_);
        imageView_->setImage(ui::Image::named("imageDownloadFail.png"));
        return;
    }
    setNeedsLayout();
}

void EMChatImageBubbleView::layoutSubviews() {
    EMChatBaseBubbleView::layoutSubviews();
    imageView_->setFrame(bubbleContentFrame(bounds().size, model() && model()->isSender));
    loadPicture();
}

void EMChatImageBubbleView::loadPicture() {
    const ui::Size size = imageView_->bounds().size;
    // Layout can run many times for one message, so a request is repeated only when the path or
    // the size has changed.
    if (picture_.empty() || (picture_ == askedPicture_ && size == askedSize_)) return;
    askedPicture_ = picture_;
    askedSize_ = size;
    std::weak_ptr<ui::ImageView> weak = imageView_;
    ui::ImageLoader::shared().setImage(*imageView_, picture_, nullptr,
                                       [weak](const ui::ImagePtr& image, const std::string&) {
                                           auto view = weak.lock();
                                           // Only a failed load is handled here, by showing the
                                           // placeholder; the weak pointer covers a view that is
                                           // gone before the answer comes.
                                           if (view && !image)
                                               view->setImage(ui::Image::named("imageDownloadFail.png"));
                                       });
}

void EMChatImageBubbleView::bubbleViewPressed(ui::Point) {
    routeEvent(kRouterEventImageBubbleTapEventName);
}
