/*
 * Shows one picture in a scroll view that acts as its own delegate for zooming. setPhoto() empties
 * the page and starts the load, and the result arrives in show(), which forces a new fit.
 * layoutSubviews() fits the picture only when the page size differs from fittedFor_, so other
 * layout passes keep the user's zoom. centre() then places the picture after each fit or zoom.
 */
#include "platform/ui/browsing/PhotoBrowserPage.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/controls/ActivityIndicator.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/view/TapGestureRecognizer.h"

namespace ui {

PhotoBrowserPage::PhotoBrowserPage() = default;

void PhotoBrowserPage::didCreate() {
    ScrollView::didCreate();
    setDelegate(this);
    setBackgroundColor(Color::black());
    setShowsHorizontalScrollIndicator(false);
    setShowsVerticalScrollIndicator(false);
    setDecelerationRate(kDecelerationFast);
    imageView_ = View::create<ImageView>();
    imageView_->setContentMode(ContentMode::AspectFit);
    addSubview(imageView_);
    spinner_ = View::create<ActivityIndicator>(ActivityIndicatorStyle::White);
    addSubview(spinner_);
    auto doubleTap = std::make_shared<TapGestureRecognizer>([this](GestureRecognizer& g) {
        if (g.state() == GestureState::Ended) toggleZoom();
    });
    doubleTap->setNumberOfTapsRequired(2);
    addGestureRecognizer(doubleTap);
    addGestureRecognizer(std::make_shared<TapGestureRecognizer>([this](GestureRecognizer& g) {
        if (g.state() == GestureState::Ended && onSingleTap) onSingleTap();
    }));
}

void PhotoBrowserPage::setPhoto(PhotoBrowserPhotoPtr photo, bool zoomToFill) {
    photo_ = std::move(photo);
    zoomToFill_ = zoomToFill;
    // Clears the previous picture first, so it does not stay visible while the new one loads.
    show(nullptr);
    if (!photo_) return;
    // Must come before load(), which may deliver the image during the call; show() would then stop
    // the spinner before it was started.
    spinner_->startAnimating();
    auto weak = weakSelf<PhotoBrowserPage>();
    // Only compared, never followed. load() holds the photo until it has reported, so this address
    // cannot pass to another photo in the meantime.
    PhotoBrowserPhoto* asked = photo_.get();
    photo_->load([weak, asked](const ImagePtr& image) {
        auto page = weak.lock();
        // The page may show another photo by now.
        if (page && page->photo_.get() == asked) page->show(image);
    });
}

void PhotoBrowserPage::show(const ImagePtr& image) {
    // A null image with a photo that has not failed means it is still loading, so the spinner is
    // left turning.
    if (image || !photo_ || photo_->failed()) spinner_->stopAnimating();
    imageView_->setImage(image);
    // Without this reset layoutSubviews() would take the new picture for one already fitted to
    // this page size.
    fittedFor_ = {};
    setNeedsLayout();
    layoutIfNeeded();
}

void PhotoBrowserPage::layoutSubviews() {
    Rect b = bounds();
    // The spinner scrolls with the content, so the offset is added to hold it in the middle of the
    // visible part.
    spinner_->setFrame(
        Rect(contentOffset().x + b.width() / 2 - 10, contentOffset().y + b.height() / 2 - 10, 20, 20));
    if (fittedFor_ == b.size) return centre();
    fittedFor_ = b.size;
    // Fit the picture at zoom 1, then let it zoom in.
    setZoomScale(1);
    // A transform left from an earlier zoom would distort the frame set below.
    imageView_->setTransform(AffineTransform::identity());
    ImagePtr image = imageView_->image();
    Size s = image ? image->size() : Size{};
    // The smaller ratio shows the whole picture: 1000 x 500 on a 400 x 800 page gives 0.4, so 400
    // x 200. Small pictures are enlarged in the same way.
    double fit = s.width > 0 && s.height > 0 ? std::min(b.width() / s.width, b.height() / s.height) : 1;
    Size fitted{s.width * fit, s.height * fit};
    imageView_->setFrame(Rect(0, 0, fitted.width, fitted.height));
    setContentSize(fitted);
    setMinimumZoomScale(1);
    setMaximumZoomScale(image ? kMaximumZoom : 1);
    // Filling is for pictures about the page's shape: others would lose too much.
    constexpr double kSimilarShape = 0.17;
    bool similar = fitted.width > 0 && fitted.height > 0 &&
                   std::abs(b.width() / b.height() - fitted.width / fitted.height) < kSimilarShape;
    if (zoomToFill_ && similar) {
        // On a 400 x 800 page a picture fitted to 400 x 640 differs in shape by 0.125, so it fills
        // at 1.25. It becomes 500 x 800, and the offset of 50 hides an equal strip on both sides.
        double fill = std::max(b.width() / fitted.width, b.height() / fitted.height);
        setZoomScale(std::min(fill, kMaximumZoom));
        Point o{(contentSize().width - b.width()) / 2, (contentSize().height - b.height()) / 2};
        setContentOffset(clampedOffset(o, contentInset()));
    }
    centre();
}

// A picture smaller than the page sits in its middle.
void PhotoBrowserPage::centre() {
    Rect b = bounds();
    Rect f = imageView_->frame();
    // A side longer than the page starts at 0, so scrolling can reach its edge; a 200 high picture
    // on an 800 high page starts at 300.
    double x = f.width() < b.width() ? (b.width() - f.width()) / 2 : 0;
    double y = f.height() < b.height() ? (b.height() - f.height()) / 2 : 0;
    imageView_->setCenter({x + f.width() / 2, y + f.height() / 2});
}

void PhotoBrowserPage::toggleZoom() {
    if (!imageView_->image()) return;
    // Any zoom above the minimum goes back to it first, including the one a filled picture starts
    // with.
    setZoomScale(zoomScale() > minimumZoomScale() ? minimumZoomScale() : std::min(2.0, maximumZoomScale()),
                 true);
    centre();
}

View* PhotoBrowserPage::viewForZooming(ScrollView&) {
    return imageView_.get();
}

void PhotoBrowserPage::scrollViewDidZoom(ScrollView&) {
    centre();
}

}  // namespace ui
