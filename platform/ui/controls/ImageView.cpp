/*
 * Chooses one picture to show, in the order animation frame, highlighted image, plain image, and
 * uses that choice for drawing, sizing and the automation name. Changes that affect the choice ask
 * for a repaint. The animation is driven by a timer that calls step, which moves the frame index
 * on or stops after the last repeat.
 */
#include "platform/ui/controls/ImageView.h"

#include <cmath>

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
    // The timer's callback holds a plain pointer to this view, so it must not run once the view is
    // gone.
    stopAnimating();
}

void ImageView::setImage(ImagePtr image) {
    // Compares pointers, so setting the same image object again neither repaints nor tells the
    // observers.
    if (image == image_) return;
    // Asked before and after the change because contentExtent depends on the image shown: the old
    // picture's area needs repainting as well as the new one's.
    setNeedsDisplay();
    image_ = std::move(image);
    setNeedsDisplay();
    // A copy: an observer may remove itself.
    auto observers = observers_;
    for (auto& [id, fn] : observers) {
        if (fn) fn();
    }
}

void ImageView::setHighlightedImage(ImagePtr image) {
    highlightedImage_ = std::move(image);
    if (highlighted_) setNeedsDisplay();
}

void ImageView::setHighlighted(bool highlighted) {
    if (highlighted == highlighted_) return;
    setNeedsDisplay();
    highlighted_ = highlighted;
    setNeedsDisplay();
}

int ImageView::addImageObserver(std::function<void()> observer) {
    observers_.emplace_back(nextObserver_, std::move(observer));
    return nextObserver_++;
}

void ImageView::removeImageObserver(int id) {
    std::erase_if(observers_, [id](const auto& entry) { return entry.first == id; });
}

void ImageView::setAnimationImages(std::vector<ImagePtr> images) {
    // Stopped first, because the frame index and the count of frames shown belong to the old list.
    stopAnimating();
    animationImages_ = std::move(images);
}

void ImageView::startAnimating() {
    if (animationImages_.empty() || isAnimating()) return;
    // Twelve images without a duration take 12 / 30 = 0.4 s, so each gets 33 ms after rounding.
    // The interval is at least 1 ms.
    double duration = animationDuration_ > 0 ? animationDuration_ : animationImages_.size() / 30.0;
    auto interval = std::chrono::milliseconds(
        std::max<long long>(1, std::llround(duration * 1000 / double(animationImages_.size()))));
    frame_ = 0;
    framesShown_ = 1;
    timer_ = std::make_unique<ShownTimer>(*this, interval, [this] { step(); });
    timer_->start();
}

void ImageView::step() {
    std::size_t n = animationImages_.size();
    // The first frame was counted at the start. Three images repeated twice make 6: five steps
    // reach that count and the sixth stops, so the last frame also gets its full interval.
    if (repeatCount_ > 0 && framesShown_ >= n * static_cast<std::size_t>(repeatCount_)) {
        stopAnimating();
        return;
    }
    setNeedsDisplay();
    frame_ = (frame_ + 1) % n;
    ++framesShown_;
    setNeedsDisplay();
}

void ImageView::stopAnimating() {
    if (!isAnimating()) return;
    setNeedsDisplay();
    timer_->stop();  // kept: this may run inside its own callback
    frame_ = 0;
    setNeedsDisplay();
}

ImagePtr ImageView::displayedImage() const {
    if (isAnimating() && frame_ < animationImages_.size()) return animationImages_[frame_];
    if (highlighted_ && highlightedImage_) return highlightedImage_;
    return image_;
}

Size ImageView::sizeThatFits(Size) const {
    ImagePtr shown = displayedImage();
    return shown ? shown->size() : Size{};
}

Rect ImageView::pictureRect(const ImagePtr& shown) const {
    // The image must not be null; both callers check that first.
    return shown->isResizable() ? bounds()
                                : Image::rectForContentMode(contentMode(), shown->size(), bounds());
}

void ImageView::drawContent(QPainter& painter) const {
    ImagePtr shown = displayedImage();
    if (!shown) return;
    shown->draw(painter, pictureRect(shown));
}

Rect ImageView::contentExtent() const {
    ImagePtr shown = displayedImage();
    // A picture smaller than the view still yields the full bounds, and a larger one extends them.
    return shown ? pictureRect(shown).united(bounds()) : bounds();
}

std::string ImageView::automationImageName() const {
    ImagePtr shown = displayedImage();
    return shown ? shown->name() : std::string();
}

}  // namespace ui
