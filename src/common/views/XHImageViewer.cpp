/*
 * Shows photos full screen by borrowing the page's own image views and giving them back on
 * closing. setImageViewsFromArray records where each photo came from; showWithSelectedView flies
 * one to the middle and then lets tilePages build zooming pages around the pager's offset.
 * Closing, by tap, key or drag, puts the other photos back first, flies the current one home and
 * only then drops the records. Those records must therefore last from opening to the final
 * forgetPhotos, through any drag that is let go too early to close.
 */
#include "src/common/views/XHImageViewer.h"

#include <algorithm>
#include <cmath>

#include "platform/media/pickers/PhotoLibrary.h"
#include "platform/ui/base/Screen.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/view/Animation.h"
#include "platform/ui/view/PanGestureRecognizer.h"
#include "platform/ui/view/TapGestureRecognizer.h"
#include "platform/ui/view/Window.h"
#include "src/common/help/UIItemHelpers.h"
#include "src/common/help/ViewFactories.h"
#include "src/common/views/XHViewState.h"

namespace {

// The photo being dragged to close; one viewer is on screen at a time.
std::weak_ptr<ui::ImageView>& dragSlot() {
    // Weak, so a drag left unfinished does not keep its photo alive.
    static std::weak_ptr<ui::ImageView> slot;
    return slot;
}

// Pages sideways only: an up or down drag is the viewer's, to close it.
class PagerScrollView : public ui::ScrollView {
  public:
    using ui::ScrollView::ScrollView;
    bool shouldBeginDrag(ui::Point t) const override { return std::fabs(t.x) >= std::fabs(t.y); }
};

std::shared_ptr<ui::ImageView> sharedPhoto(ui::ImageView* photo) {
    return photo ? std::static_pointer_cast<ui::ImageView>(photo->shared_from_this()) : nullptr;
}

}  // namespace

XHImageViewer::XHImageViewer() : ui::View(ui::Screen::bounds()) {}

// The frame is ignored: the viewer takes the screen's bounds.
XHImageViewer::XHImageViewer(ui::Rect) : XHImageViewer() {}

void XHImageViewer::didCreate() {
    ui::View::setBackgroundColor(ui::Color::clear());
    backgroundScale_ = 0.95;
    auto pan = std::make_shared<ui::PanGestureRecognizer>();
    // Needs a shared owner, which does not exist yet in the constructor. It is weak because the
    // view holds the recognizer, and a strong pointer back would keep both alive for good.
    std::weak_ptr<ui::View> weak = weak_from_this();
    pan->addTarget([weak](ui::GestureRecognizer& g) {
        if (auto self = std::static_pointer_cast<XHImageViewer>(weak.lock())) self->didPan(g);
    });
    addGestureRecognizer(pan);
}

void XHImageViewer::setBackgroundColor(ui::Color color) {
    pagerColour_ = color;
    // The viewer itself stays clear and the colour goes to the pager, whose alpha fades it in and
    // out. The pager takes the colour when it is created, so a change after the first show does
    // not reach it.
    ui::View::setBackgroundColor(ui::Color::rgba(color.r, color.g, color.b, 0));
}

void XHImageViewer::setImageViewsFromArray(const std::vector<ui::ViewPtr>& views) {
    imgViews_.clear();
    for (const auto& v : views) {
        auto photo = std::dynamic_pointer_cast<ui::ImageView>(v);
        if (!photo) continue;
        // Recorded before interaction is switched off, because forgetPhotos puts the recorded
        // setting back.
        XHViewState::viewStateForView(*photo).setStateWithView(*photo);
        photo->setUserInteractionEnabled(false);
        imgViews_.push_back(photo);
    }
}

void XHImageViewer::showWithImageViews(const std::vector<ui::ViewPtr>& views, const ui::View* selected) {
    setImageViewsFromArray(views);
    if (imgViews_.empty()) return;
    auto it = std::find_if(imgViews_.begin(), imgViews_.end(),
                           [selected](const auto& p) { return p.get() == selected; });
    // A selected view that is not among the photos gives way to the first one.
    showWithSelectedView(it == imgViews_.end() ? imgViews_.front().get() : it->get());
}

// Null without a key window, a root controller or a loaded view; the animations then leave out the
// scaling of the page behind.
ui::View* XHImageViewer::rootView() const {
    auto* window = ui::Window::keyWindow();
    auto* root = window ? window->rootViewController() : nullptr;
    return root && root->isViewLoaded() ? root->view().get() : nullptr;
}

ui::Rect XHImageViewer::fitted(const ui::ImageView& photo) const {
    auto* window = ui::Window::keyWindow();
    const ui::Size area = window ? window->frame().size : ui::Screen::bounds().size;
    ui::Size size = photo.image() ? photo.image()->size() : photo.frame().size;
    if (size.width <= 0 || size.height <= 0) return ui::Rect(0, 0, area.width, area.height);
    // The smaller ratio shows the whole picture: 400 by 200 in an area of 320 by 480 gives 0.8, so
    // 320 by 160 placed at (0, 160). Small pictures are enlarged, as the ratio has no upper limit.
    const double s = std::min(area.width / size.width, area.height / size.height);
    return ui::Rect((area.width - size.width * s) / 2, (area.height - size.height * s) / 2, size.width * s,
                    size.height * s);
}

// Opens the viewer and also brings it back after a drag that did not close it, so whatever is made
// once is guarded and the pages are built afresh.
void XHImageViewer::showWithSelectedView(ui::ImageView* selected) {
    auto photo = sharedPhoto(selected);
    auto* window = ui::Window::keyWindow();
    if (!photo || !window) return;
    if (scrollView_) {
        // Loops over a copy, since removing a page changes the pager's own list of subviews.
        for (auto& page : std::vector<ui::ViewPtr>(scrollView_->subviews())) {
            if (dynamic_cast<XHZoomingImageView*>(page.get())) page->removeFromSuperview();
        }
    }
    pages_.clear();
    auto at = std::find(imgViews_.begin(), imgViews_.end(), photo);
    const long index = at == imgViews_.end() ? 0 : long(at - imgViews_.begin());
    if (!wholePictures_ && !wholeUrls_.empty())
        wholePictures_ = std::make_unique<XHWholePictures>(imgViews_, wholeUrls_);
    if (wholePictures_) wholePictures_->showPage(index);
    if (!scrollView_) {
        scrollView_ = ui::View::create<PagerScrollView>(bounds());
        scrollView_->setPagingEnabled(true);
        scrollView_->setShowsHorizontalScrollIndicator(false);
        scrollView_->setShowsVerticalScrollIndicator(false);
        scrollView_->setBackgroundColor(ui::Color::rgba(pagerColour_.r, pagerColour_.g, pagerColour_.b, 1));
        // Only the new pager starts clear; after a drag it fades in from the alpha the drag left.
        scrollView_->setAlpha(0);
        // The viewer owns the pager, so the observer must not own the viewer.
        std::weak_ptr<ui::View> weak = weak_from_this();
        scrollView_->addObserver([weak](ui::ScrollView&, ui::ScrollView::Event event) {
            auto self = std::static_pointer_cast<XHImageViewer>(weak.lock());
            if (!self || event != ui::ScrollView::Event::DidScroll) return;
            self->tilePages();
            if (self->wholePictures_) self->wholePictures_->showPage(self->pageIndex());
        });
    }
    addSubview(scrollView_);
    window->addSubview(shared_from_this());
    const double W = window->frame().width();

    // The photo flies from where it is on screen.
    const ui::Rect from =
        photo->superview() ? photo->superview()->convertRect(photo->frame(), nullptr) : ui::Rect();
    photo->setTransform(ui::AffineTransform());
    // Added after the viewer, so the photo flies above the pager.
    window->addSubview(photo);
    photo->setFrame(from);

    // Held by the animation blocks, so the viewer lasts until the flight has ended.
    auto self = sharedSelf<XHImageViewer>();
    ui::View* root = rootView();
    auto rootShared = root ? root->shared_from_this() : nullptr;
    ui::animate(
        kAnimationSeconds,
        [self, photo, rootShared] {
            self->scrollView_->setAlpha(1);
            if (rootShared)
                rootShared->setTransform(
                    ui::AffineTransform::scale(self->backgroundScale_, self->backgroundScale_));
            photo->setTransform(ui::AffineTransform());
            photo->setFrame(self->fitted(*photo));
        },
        [self, index, W](bool) {
            auto& pager = *self->scrollView_;
            // Until the content has a width tilePages returns at once, so on a first show the
            // photo is not pulled into a page during its flight. Three photos at width 320 make
            // 960, and index 2 starts at 640.
            pager.setContentSize({double(self->imgViews_.size()) * W, 0});
            pager.setContentOffset({double(index) * W, 0});
            // This block runs again after each drag that returns to the viewer; without the flag
            // every return would add another tap recognizer.
            if (!self->tapAdded_) {
                self->tapAdded_ = true;
                std::weak_ptr<ui::View> weak = self;
                pager.addGestureRecognizer(
                    std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
                        if (auto viewer = std::static_pointer_cast<XHImageViewer>(weak.lock()))
                            viewer->tappedScrollView();
                    }));
            }
            self->tilePages();
            if (!self->saveButton_) {
                std::weak_ptr<ui::View> weak = self;
                self->saveButton_ = createButton(
                    self.get(), "", "",
                    [weak](ui::Button&) {
                        if (auto viewer = std::static_pointer_cast<XHImageViewer>(weak.lock()))
                            viewer->save();
                    },
                    kSaveTitle, ui::Rect(pager.frame().width() - 120, pager.frame().height() - 50, 100, 30));
            }
        });
}

// The pages of the photo shown and its neighbours; pages further away go and take their photos
// out with them, so any number of photos makes three pages at most.
void XHImageViewer::tilePages() {
    if (!scrollView_ || scrollView_->contentSize().width <= 0) return;
    const double W = scrollView_->frame().width(), H = scrollView_->frame().height();
    const long shown = pageIndex();
    for (auto it = pages_.begin(); it != pages_.end();) {
        // With page 5 shown, pages 4 to 6 stay as they are.
        if (std::abs(it->first - shown) <= 1) {
            ++it;
            continue;
        }
        // The page is moved out before its entry is erased, so it can still be taken apart; erase
        // hands back the next entry to go on with.
        auto page = std::move(it->second);
        it = pages_.erase(it);
        // A photo that has already gone home or into the window is no longer in the page's
        // container and must stay where it is.
        if (ui::ImageView* photo = page->imageView(); photo && photo->superview() == &page->containerView())
            photo->removeFromSuperview();
        page->releaseImageView();
        page->removeFromSuperview();
    }
    const long last = long(imgViews_.size()) - 1;
    for (long k = std::max(0L, shown - 1); k <= std::min(last, shown + 1); ++k) {
        if (pages_.count(k)) continue;
        auto& photo = imgViews_[std::size_t(k)];
        // The transform is cleared first, so the fitted frame is not set on a photo that a drag
        // has scaled.
        photo->setTransform(ui::AffineTransform());
        photo->setFrame(fitted(*photo));
        auto page = ui::View::create<XHZoomingImageView>(ui::Rect(double(k) * W, 0, W, H));
        page->setImageView(photo);
        scrollView_->addSubview(page);
        pages_[k] = std::move(page);
    }
}

bool XHImageViewer::keyPressed(const ui::KeyPress& press) {
    const bool plain = press.modifiers == ui::KeyModifierNone;
    // Alt with Left closes and is tested before the page keys, which count only without modifiers.
    if ((press.key == ui::Key::Escape && plain) || press.key == ui::Key::Back ||
        (press.key == ui::Key::Left && press.alt())) {
        // As a tap closes it: every photo goes back to its place on the page.
        tappedScrollView();
    } else if (plain && scrollView_ &&
               (press.key == ui::Key::Left || press.key == ui::Key::Up || press.key == ui::Key::PageUp)) {
        scrollView_->turnPage(false);
    } else if (plain && scrollView_ &&
               (press.key == ui::Key::Right || press.key == ui::Key::Down ||
                press.key == ui::Key::PageDown)) {
        scrollView_->turnPage(true);
    }
    // Keys without a meaning here are taken too, so none goes on to what lies behind the viewer.
    return true;
}

long XHImageViewer::pageIndex() const {
    if (!scrollView_ || scrollView_->frame().width() <= 0) return 0;
    // Rounds to the nearest page: at width 320 an offset of 460 gives 1 and 500 gives 2.
    return long(scrollView_->contentOffset().x / scrollView_->frame().width() + 0.5);
}

ui::ImageView* XHImageViewer::currentView() const {
    const long i = pageIndex();
    return i >= 0 && i < long(imgViews_.size()) ? imgViews_[std::size_t(i)].get() : nullptr;
}

void XHImageViewer::save() {
    auto* photo = currentView();
    // Saves the picture the view holds at this moment. The callback uses nothing of the viewer, so
    // the message also appears after it has closed; an empty path means the saving failed.
    media::PhotoLibrary::shared().saveImage(
        photo ? photo->image() : nullptr, [](const std::string& path, const std::string&) {
            showAlertMessage(path.empty() ? "保存图片失败" : "保存图片成功");
        });
}

void XHImageViewer::tappedScrollView() {
    prepareToDismiss();
    dismissWithAnimate();
}

void XHImageViewer::restore(ui::ImageView& photo) {
    // Its page no longer answers for it.
    if (scrollView_) {
        for (auto& v : scrollView_->subviews()) {
            auto* page = dynamic_cast<XHZoomingImageView*>(v.get());
            if (page && page->imageView() == &photo) page->releaseImageView();
        }
    }
    // The record stays until forgetPhotos, so a photo restored twice during one close simply gets
    // the same values again.
    const XHViewState& state = XHViewState::viewStateForView(photo);
    photo.setTransform(ui::AffineTransform());
    photo.setFrame(state.frame);
    // Put back after the frame, which is set on an untransformed view.
    photo.setTransform(state.transform);
    // A photo still in its own superview is not added again, which would change its order among
    // its siblings. One recorded without a superview has nowhere to go back to and stays put.
    if (state.superview && photo.superview() != state.superview.get())
        state.superview->addSubview(photo.shared_from_this());
}

void XHImageViewer::restoreAllBut(const ui::ImageView* shown) {
    for (auto& p : imgViews_) {
        if (p.get() != shown) restore(*p);
    }
}

void XHImageViewer::prepareToDismiss() {
    auto* current = currentView();
    // Told while the other photos are still in the viewer. A drag calls this as it begins, so the
    // viewer may yet stay open after the delegate has heard of it.
    if (auto* d = delegate(); d && current) d->willDismissWithSelectedView(*this, *current);
    restoreAllBut(current);
}

void XHImageViewer::forgetPhotos() {
    // Back to their own pictures.
    wholePictures_.reset();
    for (auto& p : imgViews_) {
        // The setting is read from the record, so the record is dropped only afterwards.
        p->setUserInteractionEnabled(XHViewState::viewStateForView(*p).userInteratctionEnabled);
        XHViewState::forgetView(*p);
    }
}

void XHImageViewer::dismissWithAnimate() {
    auto photo = sharedPhoto(currentView());
    auto* window = ui::Window::keyWindow();
    auto self = sharedSelf<XHImageViewer>();
    // Whatever closes the viewer, the photos not in sight go home now: none stays on a page
    // that goes with the viewer.
    restoreAllBut(photo.get());
    // With nothing to fly or no window to fly in, the viewer closes without animation.
    if (!photo || !window) {
        forgetPhotos();
        removeFromSuperview();
        return;
    }
    // Worked out before the move to the window, as when opening, so the flight starts where the
    // photo is seen.
    const ui::Rect onScreen =
        photo->superview() ? photo->superview()->convertRect(photo->frame(), nullptr) : photo->frame();
    photo->setTransform(ui::AffineTransform());
    photo->setFrame(onScreen);
    window->addSubview(photo);
    // A copy, so the animation block does not depend on the stored record.
    const XHViewState state = XHViewState::viewStateForView(*photo);
    ui::Rect home = state.superview ? state.superview->convertRect(state.frame, nullptr) : ui::Rect();
    if (home == ui::Rect()) {
        // A photo from nowhere shrinks into the middle of the screen.
        const ui::Rect screen = ui::Screen::bounds();
        home = ui::Rect(screen.midX(), screen.midY(), 0, 0);
    }
    ui::View* root = rootView();
    auto rootShared = root ? root->shared_from_this() : nullptr;
    ui::animate(
        kAnimationSeconds,
        [self, photo, rootShared, home, state] {
            self->scrollView_->setAlpha(0);
            if (rootShared) rootShared->setTransform(ui::AffineTransform());
            photo->setFrame(home);
            photo->setTransform(state.transform);
        },
        [self, photo](bool) {
            // The photo goes from the window into its old superview at the place it has just
            // reached. This needs the record, so forgetPhotos comes after it; a photo without a
            // superview is taken off the window instead.
            self->restore(*photo);
            if (!XHViewState::viewStateForView(*photo).superview) photo->removeFromSuperview();
            self->forgetPhotos();
            self->removeFromSuperview();
        });
}

void XHImageViewer::didPan(ui::GestureRecognizer& gesture) {
    auto& pan = static_cast<ui::PanGestureRecognizer&>(gesture);
    auto& slot = dragSlot();
    if (pan.state() == ui::GestureState::Began) {
        auto photo = sharedPhoto(currentView());
        slot = photo;
        if (!photo) return;
        XHZoomingImageView* page = nullptr;
        for (auto* v = photo->superview(); v && !page; v = v->superview())
            page = dynamic_cast<XHZoomingImageView*>(v);
        // While the page reports isViewing the drag is not the viewer's. The emptied slot makes
        // the later steps of the same drag return early.
        if (page && page->isViewing()) {
            slot.reset();
            return;
        }
        auto* window = ui::Window::keyWindow();
        if (!window) return;
        const ui::Rect onScreen =
            photo->superview() ? photo->superview()->convertRect(photo->frame(), nullptr) : photo->frame();
        // The photo leaves its page before the rest are restored, so it can follow the finger
        // above the pager while they are already back in place.
        window->addSubview(photo);
        photo->setFrame(onScreen);
        prepareToDismiss();
    }
    auto photo = slot.lock();
    if (!photo) return;
    if (pan.state() == ui::GestureState::Ended || pan.state() == ui::GestureState::Cancelled) {
        slot.reset();
        // The alpha from the last step decides: a drag of 99 leaves 0.505 and the viewer returns,
        // one of 100 leaves 0.5 and it closes. A cancelled drag is judged in the same way.
        if (scrollView_->alpha() > 0.5) {
            showWithSelectedView(photo.get());
        } else {
            dismissWithAnimate();
        }
        return;
    }
    const double ty = pan.translationInView(this).y;
    // Only the distance up or down counts, in either direction: at 100 the photo is at 0.9 of its
    // size and the pager half clear, and from 200 on the pager is fully clear.
    const double s = 1 - std::fabs(ty) / 1000;
    photo->setTransform(ui::AffineTransform::scale(s, s).concat(ui::AffineTransform::translation(0, ty)));
    scrollView_->setAlpha(std::clamp(1 - std::fabs(ty) / 200, 0.0, 1.0));
}
