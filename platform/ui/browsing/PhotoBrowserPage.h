#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/browsing/PhotoBrowserPhoto.h"
#include "platform/ui/lists/ScrollView.h"

namespace ui {

class ImageView;
class ActivityIndicator;

// One page of the photo browser: the picture fitted into the page, zoomable up to three times
// by pinching (the scroll view's zoom) or a double tap; a single tap is reported.
class PhotoBrowserPage : public ScrollView, public ScrollViewDelegate {
  public:
    static constexpr double kMaximumZoom = 3;

    PhotoBrowserPage();
    std::string className() const override { return "PhotoBrowserPage"; }

    long index() const { return index_; }
    void setIndex(long index) { index_ = index; }
    const PhotoBrowserPhotoPtr& photo() const { return photo_; }
    // Shows the photo (null: an empty page), loading it when needed.
    void setPhoto(PhotoBrowserPhotoPtr photo, bool zoomToFill);
    ImageView* imageView() const { return imageView_.get(); }
    void toggleZoom();

    std::function<void()> onSingleTap;

    View* viewForZooming(ScrollView&) override;
    void scrollViewDidZoom(ScrollView&) override;
    void layoutSubviews() override;

  protected:
    void didCreate() override;

  private:
    void show(const ImagePtr& image);
    void centre();

    long index_ = -1;
    PhotoBrowserPhotoPtr photo_;
    bool zoomToFill_ = false;
    std::shared_ptr<ImageView> imageView_;
    std::shared_ptr<ActivityIndicator> spinner_;
    Size fittedFor_;
};

}  // namespace ui
