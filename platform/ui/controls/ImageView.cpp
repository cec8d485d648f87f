#include "platform/ui/controls/ImageView.h"

#include <cmath>

#include "platform/core/Scheduler.h"

namespace ui {

ImageView::ImageView() {
    setUserInteractionEnabled(false);
}

ImageView::ImageView(Rect frame) : View(frame) {
    setUserInteractionEnabled(false);
}

ImageView::ImageView(ImagePtr image) : image_(std::move(image)) {
    setUserInteractionEnabled(false);
    if (image_) setFrame(Rect(0, 0, image_->size().width, image_->size().height));
}

ImageView::~ImageView() {
    stopAnimating();
}

void ImageView::setImage(ImagePtr image) {
    if (image == image_) return;
    image_ = std::move(image);
    // A copy: an observer may remove itself.
    auto observers = observers_;
    for (auto& [id, fn] : observers) {
        if (fn) fn();
    }
}

int ImageView::addImageObserver(std::function<void()> observer) {
    observers_.emplace_back(nextObserver_, std::move(observer));
    return nextObserver_++;
}

void ImageView::removeImageObserver(int id) {
    std::erase_if(observers_, [id](const auto& entry) { return entry.first == id; });
}

void ImageView::setAnimationImages(std::vector<ImagePtr> images) {
    stopAnimating();
    animationImages_ = std::move(images);
}

void ImageView::startAnimating() {
    if (animationImages_.empty() || timer_) return;
    double duration = animationDuration_ > 0 ? animationDuration_ : animationImages_.size() / 30.0;
    auto interval = std::chrono::milliseconds(
        std::max<long long>(1, std::llround(duration * 1000 / double(animationImages_.size()))));
    frame_ = 0;
    framesShown_ = 1;
    auto weak = weakSelf();
    timer_ = core::Timer::scheduled(interval, true, [this, weak] {
        if (weak.lock()) step();
    });
}

void ImageView::step() {
    std::size_t n = animationImages_.size();
    if (repeatCount_ > 0 && framesShown_ >= n * static_cast<std::size_t>(repeatCount_)) {
        stopAnimating();
        return;
    }
    frame_ = (frame_ + 1) % n;
    ++framesShown_;
}

void ImageView::stopAnimating() {
    if (timer_) timer_->invalidate();
    timer_.reset();
    frame_ = 0;
}

ImagePtr ImageView::displayedImage() const {
    if (timer_ && frame_ < animationImages_.size()) return animationImages_[frame_];
    if (highlighted_ && highlightedImage_) return highlightedImage_;
    return image_;
}

Size ImageView::sizeThatFits(Size) const {
    ImagePtr shown = displayedImage();
    return shown ? shown->size() : Size{};
}

void ImageView::drawContent(QPainter& painter) const {
    ImagePtr shown = displayedImage();
    if (!shown) return;
    Rect target =
        shown->isResizable() ? bounds() : Image::rectForContentMode(contentMode(), shown->size(), bounds());
    shown->draw(painter, target);
}

std::string ImageView::automationImageName() const {
    ImagePtr shown = displayedImage();
    return shown ? shown->name() : std::string();
}

}  // namespace ui
