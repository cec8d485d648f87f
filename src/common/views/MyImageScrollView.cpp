/*
 * Shows one picture by its source, taking it from the loader's store when it is at hand and
 * otherwise showing a default picture or a spinner while it is requested. Both routes end in
 * downloadImgFinished, which updates the views and then tells the delegate. ticket_ stands for the
 * one request under way, and a new source, removal from the superview or destruction cancels it.
 * While the view is out of sight it gives up the picture but keeps the source, so the picture can
 * be brought back.
 */
#include "src/common/views/MyImageScrollView.h"

#include "platform/ui/browsing/ImageLoader.h"
#include "platform/ui/view/Animation.h"

namespace {

ui::Rect centredIn(ui::Size size, ui::Rect bounds) {
    return ui::Rect(bounds.midX() - size.width / 2, bounds.midY() - size.height / 2, size.width, size.height);
}

ui::ImageLoader& loader() {
    return ui::ImageLoader::shared();
}

}  // namespace

MyImageScrollView::MyImageScrollView(ui::Rect frame) : ui::ScrollView(frame) {}

MyImageScrollView::~MyImageScrollView() {
    cancelDownload();
}

void MyImageScrollView::didCreate() {
    ui::ScrollView::didCreate();
    setShowsHorizontalScrollIndicator(false);
    setShowsVerticalScrollIndicator(false);
    setScrollsToTop(false);
    setDecelerationRate(kDecelerationFast);
    imageView_ = ui::View::create<ui::ImageView>(bounds());
    imageView_->setUserInteractionEnabled(true);
    addSubview(imageView_);
}

void MyImageScrollView::setWithsrc(const std::string& src, const std::string& defaultImgName, bool isOrigin,
                                   bool isWait, bool isWaitLast, bool isGifOn) {
    src_ = src;
    defaultImgName_ = defaultImgName;
    isOrigin_ = isOrigin;
    isWait_ = isWait;
    isWaitLast_ = isWaitLast;
    isGifOn_ = isGifOn;

    imageView_->setImage(nullptr);
    imageView_->setFrame(bounds());
    if (defaultLoadView_) defaultLoadView_->setImage(nullptr);
    // Comes before the lookup, so that a late answer for the previous source cannot replace a
    // picture found at hand.
    cancelDownload();
    hasPicture_ = false;

    // Kept from an earlier load (in memory or on disk): shown at once, without a request.
    if (ui::ImagePtr picture = loader().pictureAtHand(src_, shownSize())) {
        // The delegate is therefore called before setWithsrc returns when the picture is at hand.
        downloadImgFinished(std::move(picture));
        return;
    }
    showWaiting();
    downloadImg(src_);
}

void MyImageScrollView::setWithsrc(const std::string& src, const std::string& defaultImgName) {
    setWithsrc(src, defaultImgName, false, false, false, false);
}

// Keeps the default picture's name from the earlier call and fits the whole picture in, where the
// two-argument form fills the view and crops.
void MyImageScrollView::setWithsrc(const std::string& src) {
    setWithsrc(src, defaultImgName_, true, false, false, false);
}

void MyImageScrollView::showWaiting() {
    if (!defaultImgName_.empty()) {
        if (!defaultLoadView_) defaultLoadView_ = ui::View::create<ui::ImageView>();
        ui::ImagePtr picture = ui::Image::named(defaultImgName_);
        defaultLoadView_->setImage(picture);
        // Half its pixel size: a @2x picture shows at its point size, a plain one smaller.
        ui::Size size = picture
                            ? ui::Size{picture->pixelSize().width * 0.5, picture->pixelSize().height * 0.5}
                            : ui::Size{};
        // Centred in bounds because it becomes a subview of the image view. A picture of 100 by 60
        // pixels gets 50 by 30.
        defaultLoadView_->setFrame(centredIn(size, imageView_->bounds()));
        defaultLoadView_->setUserInteractionEnabled(true);
        imageView_->addSubview(defaultLoadView_);
        return;
    }
    if (!activity_) activity_ = ui::View::create<ui::ActivityIndicator>(ui::ActivityIndicatorStyle::Gray);
    // Uses the image view's frame, as the spinner is added beside it in the scroll view.
    activity_->setFrame(centredIn({20, 20}, imageView_->frame()));
    addSubview(activity_);
    activity_->startAnimating();
}

// The lookup, the load and letGo all pass this size, so they speak of the same picture. It depends
// on isOrigin_, which is why setWithsrc stores the flags before it looks anything up.
ui::ShownSize MyImageScrollView::shownSize() const {
    return ui::ImageLoader::shownSizeOf(*this,
                                        isOrigin_ ? ui::ContentMode::AspectFit : ui::ContentMode::AspectFill);
}

void MyImageScrollView::downloadImg(const std::string& source) {
    cancelDownload();
    auto weak = weakSelf<MyImageScrollView>();
    // 0 until the loader gives the ticket; -1 once answered (perhaps before that, at once).
    auto ticket = std::make_shared<long>(0);
    const long given =
        loader().load(source, shownSize(), [weak, ticket](const ui::ImagePtr& picture, const std::string&) {
            const long mine = *ticket;
            *ticket = -1;
            auto view = weak.lock();
            // Drops an answer that is no longer wanted: if this request had ticket 7 and ticket_
            // is now 9 or 0, it was replaced or cancelled. An answer given inside load() finds
            // mine at 0, which matches the 0 left by cancelDownload.
            if (!view || view->ticket_ != std::max(mine, 0L)) return;
            // Cleared before the delegate can run, since it may start another load whose ticket
            // must not be wiped afterwards.
            view->ticket_ = 0;
            view->downloadImgFinished(picture);
        });
    // Skipped when the answer came inside load(): the request is over, and ticket_ may already
    // belong to a load the delegate started.
    if (*ticket == 0) *ticket = ticket_ = given;
}

void MyImageScrollView::cancelDownload() {
    if (ticket_) loader().cancel(ticket_);
    ticket_ = 0;
}

void MyImageScrollView::downloadImgFinished(ui::ImagePtr picture) {
    if (activity_) activity_->stopAnimating();
    hasPicture_ = bool(picture);

    auto self = sharedSelf();  // the delegate may let go of the view
    // A fully transparent view leaves its pictures as they are, but the delegate is still told
    // below.
    if (alpha() > 0) {
        if (picture) {
            // Out of sight, only the content mode and the removal of the default picture take
            // effect; no picture is held.
            showPicture(outOfSight_ ? nullptr : picture);
            // Fades in from half to full opacity over half a second.
            if (isWait_) {
                imageView_->setAlpha(0.5);
                auto image = imageView_;
                ui::animate(0.5, [image] { image->setAlpha(1.0); });
            }
        } else if (!failedImgName_.empty()) {
            if (!defaultLoadView_) defaultLoadView_ = ui::View::create<ui::ImageView>();
            ui::ImagePtr failed = ui::Image::named(failedImgName_);
            defaultLoadView_->setImage(failed);
            defaultLoadView_->setFrame(centredIn(failed ? failed->size() : ui::Size{}, imageView_->bounds()));
            imageView_->addSubview(defaultLoadView_);
        }
    }
    if (auto* d = delegate_.get()) {
        if (picture)
            d->didFinishDownload(*this, picture);
        else
            d->didFailWithError(*this);
    }
    // Let go only after the delegate has had the picture, and after this function's own reference
    // is dropped.
    if (picture && outOfSight_) {
        picture.reset();
        loader().letGo(src_, shownSize());
    }
}

void MyImageScrollView::showPicture(const ui::ImagePtr& picture) {
    imageView_->setImage(picture);
    // The default picture lies on top of the image view and would cover the new one.
    if (defaultLoadView_) defaultLoadView_->removeFromSuperview();
    if (isOrigin_) {
        imageView_->setContentMode(ui::ContentMode::AspectFit);
    } else {
        // Filling makes the picture overhang the view on one axis unless the proportions match, so
        // the rest is cut off.
        setClipsToBounds(true);
        imageView_->setContentMode(ui::ContentMode::AspectFill);
    }
}

void MyImageScrollView::setOutOfSight(bool outOfSight) {
    if (outOfSight == outOfSight_) return;
    outOfSight_ = outOfSight;
    // With no picture there is nothing to drop or restore; a request under way reads outOfSight_
    // when it finishes.
    if (!hasPicture_) return;
    if (outOfSight) {
        imageView_->setImage(nullptr);
        loader().letGo(src_, shownSize());
        return;
    }
    // Goes straight to showPicture, so the delegate is not told a second time about a picture it
    // already had.
    if (ui::ImagePtr picture = loader().pictureAtHand(src_, shownSize())) return showPicture(picture);
    // Its bytes are gone meanwhile (the cache cleared): fetched again.
    hasPicture_ = false;
    showWaiting();
    // This is a full load again, so the delegate hears of its result as for the first one.
    downloadImg(src_);
}

void MyImageScrollView::willMoveToSuperview(ui::View* newSuperview) {
    // A null superview means the view is being removed; moving to another parent leaves the
    // request running.
    if (!newSuperview) cancelDownload();
    ui::ScrollView::willMoveToSuperview(newSuperview);
}

void MyImageScrollView::touchesEnded(ui::Point p) {
    if (auto* d = delegate_.get()) d->singleTouch(*this, p);
}
