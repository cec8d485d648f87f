/*
 * Shows one photo inside a container view, which is what the scroll view zooms. A new photo, or a
 * new picture in the same photo, ends in settle(), which undoes the zoom, sets the limits and
 * centres the container. The picture change arrives through an observer on the photo, so it has to
 * be taken off whenever the page lets the photo go.
 */
#include "src/common/views/XHZoomingImageView.h"

#include <algorithm>
#include <cmath>

namespace {

// Takes a drag only along a direction it can scroll in (zoomed in beyond the page); the others
// go to the pager and to the viewer's drag to close.
class PhotoScrollView : public ui::ScrollView {
  public:
    using ui::ScrollView::ScrollView;
    // A drag exactly on the diagonal counts as sideways. The half point of slack keeps rounding in
    // the fitted size from making an unzoomed photo look scrollable.
    bool shouldBeginDrag(ui::Point t) const override {
        const bool sideways = std::fabs(t.x) >= std::fabs(t.y);
        const ui::Size content = contentSize();
        return sideways ? content.width > bounds().width() + 0.5 : content.height > bounds().height() + 0.5;
    }
};

}  // namespace

XHZoomingImageView::~XHZoomingImageView() {
    stopObserving();
}

void XHZoomingImageView::didCreate() {
    setClipsToBounds(true);
    scrollView_ = ui::View::create<PhotoScrollView>(bounds());
    scrollView_->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    scrollView_->setShowsHorizontalScrollIndicator(false);
    scrollView_->setShowsVerticalScrollIndicator(false);
    scrollView_->setDelegate(this);
    addSubview(scrollView_);
    containerView_ = ui::View::create();
    scrollView_->addSubview(containerView_);
}

void XHZoomingImageView::stopObserving() {
    if (imageView_ && observer_) imageView_->removeImageObserver(observer_);
    observer_ = 0;
}

void XHZoomingImageView::setImageView(const std::shared_ptr<ui::ImageView>& photo) {
    // Setting the same photo again keeps the current zoom and observer. Null takes the old photo
    // out and leaves the page empty.
    if (photo == imageView_) return;
    stopObserving();
    if (imageView_) imageView_->removeFromSuperview();
    imageView_ = photo;
    if (!photo) return;
    // Only the position changes here; the photo keeps the size it came with, and fitting to the
    // page happens in imageDidChange.
    photo->setFrame(ui::Rect({0, 0}, photo->bounds().size));
    std::weak_ptr<ui::View> weak = weak_from_this();
    observer_ = photo->addImageObserver([weak] {
        if (auto self = std::static_pointer_cast<XHZoomingImageView>(weak.lock())) self->imageDidChange();
    });
    containerView_->addSubview(photo);
    settle();
}

// Needs a photo. The zoom returns to 1 before the container is resized, so that sizes and limits
// are set unzoomed. The last call centres the photo without relying on the scroll view to report a
// zoom that did not change.
void XHZoomingImageView::settle() {
    scrollView_->setZoomScale(1);
    scrollView_->setContentOffset({0, 0});
    containerView_->setBounds(imageView_->bounds());
    resetZoomScale();
    scrollView_->setZoomScale(scrollView_->minimumZoomScale());
    scrollViewDidZoom(*scrollView_);
}

// Unlike setImageView with null, this leaves the photo in whatever superview it has by now.
void XHZoomingImageView::releaseImageView() {
    stopObserving();
    imageView_.reset();
}

ui::ImagePtr XHZoomingImageView::image() const {
    return imageView_ ? imageView_->image() : nullptr;
}

void XHZoomingImageView::setImage(ui::ImagePtr image) {
    if (!imageView_) {
        auto photo = ui::View::create<ui::ImageView>();
        photo->setClipsToBounds(true);
        setImageView(photo);
    }
    imageView_->setImage(std::move(image));
}

bool XHZoomingImageView::isViewing() const {
    return scrollView_->zoomScale() != scrollView_->minimumZoomScale();
}

void XHZoomingImageView::imageDidChange() {
    if (!imageView_) return;
    ui::Size size = bounds().size;
    if (const auto& image = imageView_->image()) size = image->size();
    if (size.width <= 0 || size.height <= 0) return;
    const ui::Rect s = scrollView_->frame();
    // The smaller ratio fits the whole picture: 1000 x 500 on a 400 x 800 page gives min(0.4, 1.6)
    // = 0.4, so 400 x 200. Without a picture the photo takes the page's own size.
    const double k = std::min(s.width() / size.width, s.height() / size.height);
    imageView_->setFrame(ui::Rect(0, 0, size.width * k, size.height * k));
    settle();
}

void XHZoomingImageView::resetZoomScale() {
    if (!imageView_) return;
    const ui::Rect s = scrollView_->frame();
    const ui::Rect p = imageView_->frame();
    ui::Size image = p.size;
    if (const auto& picture = imageView_->image()) image = picture->size();
    scrollView_->setContentSize(p.size);
    scrollView_->setMinimumZoomScale(1);
    // The largest zoom lets the photo fill the page both ways or reach the picture's size over the
    // page's, whichever is more. For 1000 x 500 fitted to 400 x 200 on a 400 x 800 page the ratios
    // are 1, 4, 2.5 and 0.625, so the limit is 4.
    double most = 1;
    if (p.width() > 0) most = std::max(most, s.width() / p.width());
    if (p.height() > 0) most = std::max(most, s.height() / p.height());
    if (s.width() > 0) most = std::max(most, image.width / s.width());
    if (s.height() > 0) most = std::max(most, image.height / s.height());
    scrollView_->setMaximumZoomScale(most);
}

void XHZoomingImageView::scrollViewDidZoom(ui::ScrollView& scroll) {
    const ui::Rect s = scroll.frame();
    const ui::EdgeInsets in = scroll.contentInset();
    ui::Rect f = containerView_->frame();
    // Half the spare room goes before the photo; once it is larger than the page the origin stays
    // at 0, so no edge falls outside the scrollable area.
    f.origin.x = std::max(0.0, (s.width() - in.left - in.right - f.width()) / 2);
    f.origin.y = std::max(0.0, (s.height() - in.top - in.bottom - f.height()) / 2);
    containerView_->setFrame(f);
}
