/*
 * Shows a voice message in a chat bubble: a wave that animates during playback, the message's time
 * and a red dot on others' messages not yet played. The subviews are made once in didCreate();
 * setModel() fills them for each message and layoutSubviews() places them by who sent it. A tap
 * plays nothing here but travels up as a named event.
 */
#include "src/chat/cells/EMChatAudioBubbleView.h"

#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "src/chat/cells/ChatCellEvents.h"

namespace {

// Tries the prefix with 0 to 3 added and skips pictures that are not found, so the list can be
// shorter than four or empty.
std::vector<ui::ImagePtr> frames(const char* prefix) {
    std::vector<ui::ImagePtr> list;
    for (int i = 0; i < 4; ++i)
        if (auto image = ui::Image::named(prefix + std::to_string(i))) list.push_back(image);
    return list;
}

}  // namespace

void EMChatAudioBubbleView::didCreate() {
    EMChatBaseBubbleView::didCreate();
    animationImageView_ = ui::View::create<ui::ImageView>();
    animationImageView_->setFrame(ui::Rect(0, 0, 25, 25));
    animationImageView_->setAnimationDuration(1);
    addSubview(animationImageView_);

    timeLabel_ = ui::View::create<ui::Label>();
    timeLabel_->setFrame(ui::Rect(0, 0, 30, 15));
    timeLabel_->setFont(ui::Font::boldSystemFont(14));
    timeLabel_->setTextAlignment(ui::TextAlignment::Center);
    timeLabel_->setTextColor(ui::Color::gray());
    timeLabel_->setBackgroundColor(ui::Color::clear());
    addSubview(timeLabel_);

    isReadView_ = ui::View::create<ui::View>(ui::Rect(0, 0, 10, 10));
    // Half of the 10-point side as corner radius turns the square into a round dot.
    isReadView_->setCornerRadius(5);
    isReadView_->setClipsToBounds(true);
    isReadView_->setBackgroundColor(ui::Color::red());
    addSubview(isReadView_);

    senderAnimationImages_ = frames("chat_sender_audio_playing_00");
    recevierAnimationImages_ = frames("chat_receiver_audio_playing00");
}

void EMChatAudioBubbleView::setModel(const MessageModelPtr& model) {
    EMChatBaseBubbleView::setModel(model);
    // A null model reaches the base class but leaves this view's own text, pictures and animation
    // as they were.
    if (!model) return;
    timeLabel_->setText(std::to_string(model->time) + "'");
    if (model->isSender) {
        isReadView_->setHidden(true);
        animationImageView_->setImage(ui::Image::named("chat_sender_audio_playing_full"));
        animationImageView_->setAnimationImages(senderAnimationImages_);
    } else {
        isReadView_->setHidden(model->isPlayed);
        animationImageView_->setImage(ui::Image::named("chat_receiver_audio_playing_full"));
        animationImageView_->setAnimationImages(recevierAnimationImages_);
    }
    // Set for every model, so a view that is given another message does not keep the previous
    // one's wave running.
    if (model->isPlaying)
        startAudioAnimation();
    else
        stopAudioAnimation();
}

void EMChatAudioBubbleView::layoutSubviews() {
    EMChatBaseBubbleView::layoutSubviews();
    const ui::Size size = bounds().size;
    ui::Rect wave = animationImageView_->frame();
    ui::Rect time = timeLabel_->frame();
    // The user's own bubble is laid out from the right edge: at a width of 100 the wave starts at
    // 100 - 5 - 25 - 8 = 62 and the time at 62 - 5 - 30 = 27, where 30 is the label's width.
    if (model() && model()->isSender) {
        wave.origin = {size.width - 5 - wave.width() - 8, size.height / 2 - wave.height() / 2};
        time.origin = {wave.x() - 5 - 30, wave.midY() - time.height() / 2};
    } else {
        animationImageView_->setImage(ui::Image::named("chat_receiver_audio_playing_full"));
        // Others' bubbles run from the left: wave at 13, time at 13 + 25 + 10 = 48. The dot is
        // centred on the label's right end, x = 48 + 30 - 5 = 73, and on the bubble's top edge, so
        // its upper half lies outside the bounds.
        wave.origin = {13, size.height / 2 - wave.height() / 2};
        time.origin = {wave.x() + wave.width() + 10, wave.midY() - time.height() / 2};
        ui::Rect dot = isReadView_->frame();
        dot.origin = {time.x() + time.width() - dot.width() / 2, -dot.height() / 2};
        isReadView_->setFrame(dot);
    }
    animationImageView_->setFrame(wave);
    timeLabel_->setFrame(time);
}

void EMChatAudioBubbleView::startAudioAnimation() {
    animationImageView_->startAnimating();
}
void EMChatAudioBubbleView::stopAudioAnimation() {
    animationImageView_->stopAnimating();
}

// The point is ignored: a press anywhere in the bubble counts the same.
void EMChatAudioBubbleView::bubbleViewPressed(ui::Point) {
    routeEvent(kRouterEventAudioBubbleTapEventName);
}
