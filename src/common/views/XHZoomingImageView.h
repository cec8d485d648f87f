#pragma once

#include <memory>

#include "platform/ui/controls/ImageView.h"
#include "platform/ui/lists/ScrollView.h"

// One page of the image viewer: a photo that zooms in its own scroll view, fitted to the page
// and centred, refitted when its picture changes while shown.
class XHZoomingImageView : public ui::View, public ui::ScrollViewDelegate {
  public:
    using ui::View::View;
    ~XHZoomingImageView() override;
    std::string className() const override { return "XHZoomingImageView"; }

    // Makes the photo this page's content (taken out of where it was).
    void setImageView(const std::shared_ptr<ui::ImageView>& photo);
    ui::ImageView* imageView() const { return imageView_.get(); }
    // Lets go of the photo where it is now (it has gone back to its owner).
    void releaseImageView();
    ui::ImagePtr image() const;
    // Sets the photo's picture; a page without a photo makes one.
    void setImage(ui::ImagePtr image);
    // Zoomed in beyond the fit.
    bool isViewing() const;

    ui::ScrollView& scrollView() { return *scrollView_; }
    ui::View& containerView() { return *containerView_; }

    ui::View* viewForZooming(ui::ScrollView&) override { return containerView_.get(); }
    void scrollViewDidZoom(ui::ScrollView& scroll) override;
    void resetZoomScale();
    void imageDidChange();

  protected:
    void didCreate() override;

  private:
    void stopObserving();
    // Unzoomed, the container as large as the photo, the zoom limits set, centred.
    void settle();

    std::shared_ptr<ui::ScrollView> scrollView_;
    std::shared_ptr<ui::View> containerView_;
    std::shared_ptr<ui::ImageView> imageView_;
    int observer_ = 0;
};
