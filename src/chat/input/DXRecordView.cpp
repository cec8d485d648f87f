/*
 * Builds the recording overlay and runs its level meter while the button is held. A touch down
 * starts a repeating timer, whose ticks read the current level and swap the meter picture, and a
 * release inside or outside stops it. Drags change only the hint; the meter runs on through them.
 */
#include "src/chat/input/DXRecordView.h"

#include <cstdio>

#include "platform/core/Scheduler.h"
#include "platform/core/Strings.h"
#include "platform/media/VoiceRecorder.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"

DXRecordView::~DXRecordView() {
    stopTimer();
}

void DXRecordView::didCreate() {
    ui::View::didCreate();
    const double w = bounds().width();
    const double h = bounds().height();
    auto backing = ui::View::create<ui::View>(bounds());
    backing->setBackgroundColor(ui::Color::gray());
    backing->setCornerRadius(5);
    backing->setClipsToBounds(true);
    // The backing is a sibling of the picture and the label, so its transparency does not fade
    // them.
    backing->setAlpha(0.6);
    addSubview(backing);

    recordAnimationView_ = ui::View::create<ui::ImageView>(ui::Rect(10, 0, w - 20, h - 10));
    meterImage_ = imageNameForLevel(0);
    recordAnimationView_->setImage(ui::Image::named(meterImage_));
    recordAnimationView_->setContentMode(ui::ContentMode::AspectFit);
    addSubview(recordAnimationView_);

    textLabel_ = ui::View::create<ui::Label>(ui::Rect(5, h - 30, w - 10, 25));
    textLabel_->setTextAlignment(ui::TextAlignment::Center);
    textLabel_->setBackgroundColor(ui::Color::clear());
    textLabel_->setText(core::localized(kUpCancelKey));
    textLabel_->setFont(ui::Font::systemFont(13));
    textLabel_->setTextColor(ui::Color::white());
    textLabel_->setCornerRadius(5);
    textLabel_->setClipsToBounds(true);
    addSubview(textLabel_);

    level = [] { return media::VoiceRecorder::shared().peakLevel(); };
}

void DXRecordView::showHint(const char* key, bool cancelling) {
    textLabel_->setText(core::localized(key));
    textLabel_->setBackgroundColor(cancelling ? ui::Color::red() : ui::Color::clear());
}

void DXRecordView::recordButtonTouchDown() {
    showHint(kUpCancelKey, false);
    // A second touch down replaces the running timer instead of adding another. The callback holds
    // the view weakly, since a strong hold would keep it alive and its destructor, which stops the
    // timer, would not run.
    stopTimer();
    std::weak_ptr<DXRecordView> weak = weakSelf<DXRecordView>();
    timer_ = core::Timer::scheduled(core::Scheduler::Millis(kMeterInterval), true, [weak] {
        if (auto self = weak.lock()) self->setVoiceImage();
    });
}

void DXRecordView::recordButtonTouchUpInside() {
    stopTimer();
}

void DXRecordView::recordButtonTouchUpOutside() {
    stopTimer();
}

void DXRecordView::recordButtonDragInside() {
    showHint(kUpCancelKey, false);
}

void DXRecordView::recordButtonDragOutside() {
    showHint(kLoosenCancelKey, true);
}

void DXRecordView::setVoiceImage() {
    meterImage_ = imageNameForLevel(level ? level() : 0);
    recordAnimationView_->setImage(ui::Image::named(meterImage_));
}

// Comparisons are strict and the last one that holds wins: 0.12 passes 0.05 and 0.10 but not 0.15,
// so n = 2 gives picture 4, "VoiceSearchFeedback004". Zero or less stays at picture 1.
std::string DXRecordView::imageNameForLevel(double level) {
    int image = 1;
    if (level > 0) image = 2;
    // Each step of 0.05 up to 0.9 one picture further; above 0.9 the last.
    for (int n = 1; n <= 18; ++n) {
        if (level > n / 20.0) image = n + 2;
    }
    char name[32];
    std::snprintf(name, sizeof name, "VoiceSearchFeedback%03d", image);
    return name;
}

void DXRecordView::stopTimer() {
    if (timer_) timer_->invalidate();
    timer_.reset();
}
