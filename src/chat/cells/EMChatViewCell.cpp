/*
 * Completes a message row with the bubble of its kind and, on the user's own side, a sending state
 * beside it. The views are made once in setupSubviewsForMessageModel; setMessageModel then fills
 * and sizes the bubble, and layoutSubviews moves it into place without changing its size. The base
 * class is called first in each of these, because the later steps use the avatar's frame and the
 * name label it has set.
 */
#include "src/chat/cells/EMChatViewCell.h"

#include "platform/ui/controls/ActivityIndicator.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "src/chat/cells/ChatCellEvents.h"
#include "src/chat/cells/EMChatAudioBubbleView.h"
#include "src/chat/cells/EMChatFileBubbleView.h"
#include "src/chat/cells/EMChatLocationBubbleView.h"
#include "src/chat/cells/EMChatTextBubbleView.h"
#include "src/chat/cells/EMChatVideoBubbleView.h"
#include "src/chat/cells/MessageLayout.h"

// The numbers are the same ones cellIdentifierForMessageModel names, so a new kind needs an entry
// in both. An unlisted kind gets no bubble, which is why the other methods test bubbleView_.
std::shared_ptr<EMChatBaseBubbleView> EMChatViewCell::bubbleViewForMessageModel(const MessageModel& model) {
    switch (model.type) {
        case 1:
            return ui::View::create<EMChatTextBubbleView>();
        case 2:
            return ui::View::create<EMChatImageBubbleView>();
        case 3:
            return ui::View::create<EMChatVideoBubbleView>();
        case 4:
            return ui::View::create<EMChatLocationBubbleView>();
        case 5:
            return ui::View::create<EMChatAudioBubbleView>();
        case 6:
            return ui::View::create<EMChatFileBubbleView>();
        default:
            return nullptr;
    }
}

double EMChatViewCell::heightForRow(const MessageModel& model, double tableWidth) {
    return MessageLayout::of(model, tableWidth)->rowHeight;
}

void EMChatViewCell::setupSubviewsForMessageModel(const MessageModel& model) {
    EMChatViewBaseCell::setupSubviewsForMessageModel(model);
    // Without clipping, the picture would show past the rounded corners.
    headImageView()->setClipsToBounds(true);
    headImageView()->setCornerRadius(3);
    // The state views exist only in the user's own rows and stay null in others, so code must
    // check the side before touching them.
    if (model.isSender) {
        activityView_ = ui::View::create<ui::View>(ui::Rect(0, 0, 20, 20));
        activityView_->setHidden(true);
        contentView()->addSubview(activityView_);

        retryButton_ = ui::View::create<ui::Button>(ui::Rect(0, 0, 20, 20), ui::ButtonType::System);
        retryButton_->setBackgroundImage(ui::Image::named("messageSendFail.png"));
        std::weak_ptr<EMChatViewCell> weak = weakSelf<EMChatViewCell>();
        retryButton_->addTarget(ui::ControlEventTouchUpInside, [weak] {
            if (auto self = weak.lock()) self->retryButtonPressed();
        });
        // The retry button and the spinner fill the same 20-point square; layoutSubviews shows one
        // of them at a time by the message's status.
        activityView_->addSubview(retryButton_);

        activtiy_ = ui::View::create<ui::ActivityIndicator>(ui::ActivityIndicatorStyle::Gray);
        activtiy_->setFrame(ui::Rect(0, 0, 20, 20));
        activtiy_->setBackgroundColor(ui::Color::clear());
        activityView_->addSubview(activtiy_);
    }
    // The bubble is never replaced later, so a row may only be given messages of the kind it was
    // made for.
    bubbleView_ = bubbleViewForMessageModel(model);
    if (bubbleView_) contentView()->addSubview(bubbleView_);
}

void EMChatViewCell::setMessageModel(const MessageModelPtr& model) {
    EMChatViewBaseCell::setMessageModel(model);
    // In a group the user's own name is hidden and the others' names are shown. Outside a group
    // the name stays visible, as the base class left it.
    if (model && model->isChatGroup) {
        nameLabel()->setText(model->nickName);
        nameLabel()->setHidden(model->isSender);
    }
    if (bubbleView_ && model) {
        bubbleView_->setModel(model);
        // The size has to be settled here, since layoutSubviews reads the bubble's width to find
        // its left edge.
        bubbleView_->sizeToFit();
    }
}

void EMChatViewCell::layoutSubviews() {
    EMChatViewBaseCell::layoutSubviews();
    const MessageModelPtr& model = messageModel();
    const ui::Rect avatar = headImageView()->frame();
    if (isSenderRow()) {
        // With no model the status counts as 0, which falls to the default and hides the state
        // view.
        const long long status = model ? model->status : 0;
        switch (status) {
            // Status 1 shows the running spinner and 3 the retry button. Each sets the hidden mark
            // of both views, because a reused row still carries the marks of the message before.
            case 1:
                activityView_->setHidden(false);
                retryButton_->setHidden(true);
                activtiy_->setHidden(false);
                activtiy_->startAnimating();
                break;
            case 2:
                activtiy_->stopAnimating();
                activityView_->setHidden(true);
                break;
            case 3:
                activityView_->setHidden(false);
                activtiy_->stopAnimating();
                activtiy_->setHidden(true);
                retryButton_->setHidden(false);
                break;
            default:
                activityView_->setHidden(true);
                break;
        }
        if (bubbleView_) {
            ui::Rect bubble = bubbleView_->frame();
            // Works leftwards from the avatar with 5-point gaps: an avatar at 275 and a bubble 120
            // wide put the bubble at 150 and the 20-point state view at 125, centred on the
            // bubble's height.
            bubble.origin = {avatar.x() - bubble.width() - 5, avatar.y()};
            bubbleView_->setFrame(bubble);
            ui::Rect state = activityView_->frame();
            state.origin = {bubble.x() - state.width() - 5, bubble.midY() - state.height() / 2};
            activityView_->setFrame(state);
        }
    } else if (bubbleView_) {
        ui::Rect bubble = bubbleView_->frame();
        // 50 is the avatar's 5-point margin, its 40-point width and another 5-point gap.
        bubble.origin = {50, avatar.y()};
        bubbleView_->setFrame(bubble);
    }
}

// The id travels under kShouldResendCell rather than the kMessageKey of the other events, so a
// handler must read that key.
void EMChatViewCell::retryButtonPressed() {
    const MessageModelPtr& model = messageModel();
    routerEvent(kResendButtonTapEventName,
                core::Value::dictionary({{kShouldResendCell, model ? model->messageId : std::string()}}));
}
