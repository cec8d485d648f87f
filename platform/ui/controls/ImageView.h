#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/ui/base/Image.h"
#include "platform/ui/view/ShownTimer.h"
#include "platform/ui/view/View.h"

namespace ui {

// Shows an image by its content mode (a resizable image fills the bounds), or cycles through
// animation images on the scheduler. User interaction is off by default, as on the phone.
class ImageView : public View {
  public:
    ImageView();
    explicit ImageView(Rect frame);
    explicit ImageView(ImagePtr image);
    ~ImageView() override;
    std::string className() const override { return "ImageView"; }

    const ImagePtr& image() const { return image_; }
    void setImage(ImagePtr image);
    // Told after each change of the image (a viewer refits a picture that the image loader
    // replaces while it is shown). Answers an id for removeImageObserver.
    int addImageObserver(std::function<void()> observer);
    void removeImageObserver(int id);
    const ImagePtr& highlightedImage() const { return highlightedImage_; }
    void setHighlightedImage(ImagePtr image);
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted);

    // Frame animation: all images within the duration (default: 1/30 s per image), repeated
    // repeatCount times (0: until stopped).
    const std::vector<ImagePtr>& animationImages() const { return animationImages_; }
    void setAnimationImages(std::vector<ImagePtr> images);
    double animationDuration() const { return animationDuration_; }
    void setAnimationDuration(double seconds) { animationDuration_ = seconds; }
    int animationRepeatCount() const { return repeatCount_; }
    void setAnimationRepeatCount(int count) { repeatCount_ = count; }
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return timer_ && timer_->isStarted(); }

    // The image shown now (an animation frame while animating).
    ImagePtr displayedImage() const;

    Size sizeThatFits(Size size) const override;
    void drawContent(QPainter& painter) const override;
    Rect contentExtent() const override;
    std::string automationImageName() const override;

  private:
    void step();
    // Where the shown picture lies in the bounds (it may reach beyond them).
    Rect pictureRect(const ImagePtr& shown) const;

    ImagePtr image_;
    ImagePtr highlightedImage_;
    bool highlighted_ = false;
    std::vector<ImagePtr> animationImages_;
    double animationDuration_ = 0;
    int repeatCount_ = 0;
    std::size_t frame_ = 0;
    std::size_t framesShown_ = 0;
    std::unique_ptr<ShownTimer> timer_;  // the frames, which come only while the view shows
    std::vector<std::pair<int, std::function<void()>>> observers_;
    int nextObserver_ = 1;
};

using ImageViewPtr = std::shared_ptr<ImageView>;

}  // namespace ui
