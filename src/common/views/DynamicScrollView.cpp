/*
 * Keeps the photo views in display order in imageViews_ and derives each position from the index
 * there, so adding, deleting and dragging all come down to changing that order. Adding and
 * deleting end in reseImagePos, which places the photos, resizes the grid and its scroll view and
 * then tells the delegate. A drag moves the photos itself and swaps their entries, so that a later
 * layout confirms what is on screen instead of undoing it. Animation and touch callbacks hold the
 * grid weakly until they run.
 */
#include "src/common/views/DynamicScrollView.h"

#include <algorithm>

#include "platform/ui/base/Screen.h"
#include "platform/ui/view/Animation.h"
#include "platform/ui/view/LongPressGestureRecognizer.h"

DynamicScrollView::DynamicScrollView(ui::Rect frame, std::vector<ui::ImagePtr> images)
    : ui::View(frame), images_(std::move(images)) {}

void DynamicScrollView::didCreate() {
    setBackgroundColor(ui::Color::white());
    width_ = ui::Screen::bounds().width();
    height_ = ui::Screen::bounds().height();
    imageViews_.reserve(images_.size());
    singleWidth_ = width_ * 0.25;
    if (!scrollView_) {
        scrollView_ = ui::View::create<ui::ScrollView>(bounds());
        scrollView_->setBackgroundColor(ui::Color::clear());
        scrollView_->setShowsHorizontalScrollIndicator(false);
        scrollView_->setShowsVerticalScrollIndicator(false);
        addSubview(scrollView_);
    }
}

void DynamicScrollView::addImageView(const ui::ImagePtr& image) {
    createImageViewswithImageName(image);
    reseImagePos();
}

void DynamicScrollView::createImageViewswithImageName(const ui::ImagePtr& image) {
    auto photo = ui::View::create<ui::ImageView>();
    photo->setImage(image);  // stretched to the square, as the grid has always shown them
    photo->setUserInteractionEnabled(true);
    photo->setBackgroundColor(ui::Color::gray());
    // The grid owns the photo, which owns these callbacks; a strong reference to the grid would
    // keep the whole chain alive.
    std::weak_ptr<ui::View> weak = weak_from_this();
    auto press = std::make_shared<ui::LongPressGestureRecognizer>([weak](ui::GestureRecognizer& g) {
        if (auto self = std::static_pointer_cast<DynamicScrollView>(weak.lock())) self->longAction(g);
    });
    photo->addGestureRecognizer(press);

    auto badge = ui::View::create<ui::Button>(ui::Rect(0, 0, kBadgeSize, kBadgeSize));
    badge->setImage(ui::Image::named("deletbutton"));
    // The badge stores this callback, so it too is captured weakly, or it would keep itself alive.
    badge->addTarget(ui::ControlEventTouchUpInside, [weak, b = std::weak_ptr<ui::Button>(badge)] {
        auto self = std::static_pointer_cast<DynamicScrollView>(weak.lock());
        if (auto button = b.lock(); self && button) self->deleteAction(*button);
    });
    // The badge has to stay the photo's first subview: longAction finds it with front(), and
    // deleteAction finds the photo as the badge's superview.
    photo->addSubview(badge);
    scrollView_->addSubview(photo);
    imageViews_.push_back(photo);
}

void DynamicScrollView::reseImagePos() {
    // A column is a quarter of the grid's width. At 320 it is 80, so photo 5 goes to column 1, row
    // 1: x 82, y 80, 76 by 76.
    const double c = frame().width() * 0.25;
    for (std::size_t i = 0; i < imageViews_.size(); ++i) {
        auto& photo = *imageViews_[i];
        photo.setBackgroundColor(ui::Color::gray());
        photo.setFrame(ui::Rect(c * double(i % 4) + 2, c * double(i / 4), c - 4, c - 4));
    }
    // The last photo is in the lowest row, so its bottom edge is the grid's height: 156 for six
    // photos at width 320, and 0 with no photos.
    const double contentHeight = imageViews_.empty() ? 0 : imageViews_.back()->frame().maxY();
    scrollView_->setContentSize({scrollView_->frame().width(), contentHeight});
    ui::Rect f = frame();
    f.size.height = contentHeight;
    setFrame(f);
    // Must follow setFrame, since bounds() has the new height only then.
    scrollView_->setFrame(bounds());
    // Told last, so the delegate reads the final frame.
    if (auto* d = delagate()) d->resetImageFrame();
}

void DynamicScrollView::deleteAction(ui::Button& badge) {
    isDeleting_ = true;
    auto* photo = badge.superview();
    auto it = std::find_if(imageViews_.begin(), imageViews_.end(),
                           [photo](const auto& v) { return v.get() == photo; });
    if (it == imageViews_.end()) return;
    // A strong copy rather than the iterator, which would not survive changes to the vector while
    // the animations run.
    auto doomed = *it;
    // Taken before the photo shrinks, while its frame is still the full slot the next photo is to
    // fill.
    const ui::Rect slot = doomed->frame();
    std::weak_ptr<ui::View> weak = weak_from_this();
    ui::animate(
        kAnimationSeconds, [doomed] { doomed->setTransform(ui::AffineTransform::scale(0.01, 0.01)); },
        [weak, doomed, slot](bool) {
            auto self = std::static_pointer_cast<DynamicScrollView>(weak.lock());
            // Done before the check on the grid, so the photo leaves its superview even when the
            // grid is gone.
            doomed->removeFromSuperview();
            if (!self) return;
            ui::animate(
                kAnimationSeconds,
                [self, doomed, slot] {
                    // Each later photo takes the slot the one before it leaves.
                    auto& views = self->imageViews_;
                    // Looked up again because the order may have changed during the shrinking. If
                    // the photo is no longer listed, the loop starts at end() and moves nothing.
                    auto at = std::find(views.begin(), views.end(), doomed);
                    ui::Rect free = slot;
                    for (auto later = at == views.end() ? at : at + 1; later != views.end(); ++later) {
                        // Saved before it is overwritten, to be the next photo's slot. Deleting B
                        // from A B C D moves C to B's slot, then D to the one C had.
                        const ui::Rect left = (*later)->frame();
                        (*later)->setFrame(free);
                        free = left;
                    }
                },
                [self, doomed](bool) {
                    auto& views = self->imageViews_;
                    // The entry stays until the others have slid up, so getImageCount still counts
                    // the photo during both animations. The layout that follows sets the exact
                    // positions and the new height.
                    views.erase(std::remove(views.begin(), views.end(), doomed), views.end());
                    self->reseImagePos();
                });
        });
}

void DynamicScrollView::longAction(ui::GestureRecognizer& press) {
    auto* photo = press.view();
    if (!photo) return;
    switch (press.state()) {
        case ui::GestureState::Began: {
            // The point where the finger grips the photo, in the photo's own coordinates. It stays
            // fixed for the whole drag, and originPoint_ holds the centre the photo returns to.
            startPoint_ = press.locationInView(photo);
            originPoint_ = photo->center();
            isDeleting_ = !isDeleting_;
            ui::animate(kAnimationSeconds,
                        [photo] { photo->setTransform(ui::AffineTransform::scale(1.1, 1.1)); });
            for (auto& v : imageViews_) {
                if (!v->subviews().empty()) v->subviews().front()->setHidden(false);
            }
            break;
        }
        case ui::GestureState::Changed: {
            const ui::Point now = press.locationInView(photo);
            const ui::Point c = photo->center();
            // Shifts the centre by how far the finger is from the grip point: gripped at (30, 30)
            // and now at (42, 25), it moves by (12, -5). The photo then lies under the finger
            // again, so the next change measures only the new movement.
            photo->setCenter({c.x + now.x - startPoint_.x, c.y + now.y - startPoint_.y});
            const long j = indexOfPoint(photo->center(), photo);
            // Over no other photo: noted, so that letting go here sends the photo back to
            // originPoint_.
            if (j < 0) {
                isContain_ = false;
                break;
            }
            auto other = imageViews_[std::size_t(j)];
            const ui::Point otherCentre = other->center();
            // Copied for the animation, as originPoint_ is replaced just below.
            const ui::Point back = originPoint_;
            ui::animate(
                kAnimationSeconds,
                [other, back, dragged = photo->shared_from_this(), otherCentre] {
                    other->setCenter(back);
                    dragged->setCenter(otherCentre);
                },
                [](bool) {});
            // The slot just taken becomes the photo's home. A further swap in the same drag sends
            // the next photo there, and a release over empty space returns the dragged one to it.
            originPoint_ = otherCentre;
            isContain_ = true;
            auto self = std::find_if(imageViews_.begin(), imageViews_.end(),
                                     [photo](const auto& v) { return v.get() == photo; });
            // Brings the list in line with the screen; without it the next reseImagePos would put
            // both photos back.
            if (self != imageViews_.end()) std::iter_swap(self, imageViews_.begin() + j);
            break;
        }
        case ui::GestureState::Ended: {
            const bool contained = isContain_;
            const ui::Point origin = originPoint_;
            ui::animate(kAnimationSeconds, [photo, contained, origin] {
                photo->setTransform(ui::AffineTransform());
                // After a swap the photo already has its new centre, so only one released
                // elsewhere is sent home.
                if (!contained) photo->setCenter(origin);
            });
            break;
        }
        default:
            break;
    }
}

long DynamicScrollView::indexOfPoint(ui::Point point, const ui::View* view) const {
    for (std::size_t i = 0; i < imageViews_.size(); ++i) {
        // The dragged photo is skipped because the point is its own centre, which would match its
        // own frame first.
        if (imageViews_[i].get() != view && imageViews_[i]->frame().contains(point)) return long(i);
    }
    return -1;
}
