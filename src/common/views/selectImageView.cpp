/*
 * Keeps an add button above a grid of photos, fits its own height to both and turns the photos
 * into JPEG data on request. addImage feeds the grid and then calls resetImageFrame, which is also
 * the method the box offers the grid as its delegate. That method places the grid under the
 * button, sets the box's height and reports it to the owner.
 */
#include "src/common/views/selectImageView.h"

#include <algorithm>
#include <cmath>

#include "src/common/help/UIItemHelpers.h"
#include "src/common/help/UIViewAdditions.h"
#include "src/common/help/ViewFactories.h"

namespace {

const ui::Rect kEmptyButtonAt(30, 3, 250, 80);
const ui::Rect kFilledButtonAt(10, 3, 160, 50);

// The picture as it goes out: no larger than the long side allows.
ui::ImagePtr forSending(const ui::ImagePtr& image) {
    // A 4000 by 3000 photo has s = 0.4 and goes out as 1600 by 1200; an 800 by 600 one is returned
    // as it is, since photos are never enlarged. Scale 1 makes the requested size count in pixels.
    const ui::Size px = image->pixelSize();
    const double longSide = std::max(px.width, px.height);
    if (longSide <= selectImageView::kSendLongSide) return image;
    const double s = selectImageView::kSendLongSide / longSide;
    return image->scaledTo({std::round(px.width * s), std::round(px.height * s)}, 1);
}

}  // namespace

void selectImageView::didCreate() {
    setUserInteractionEnabled(true);
    setBackgroundColor(C("#e5e5e5"));
    std::weak_ptr<ui::View> weak = weak_from_this();
    btnAdd_ = createButton(
        this, "addImage", "",
        [weak](ui::Button&) {
            if (auto self = std::static_pointer_cast<selectImageView>(weak.lock())) self->add1();
        },
        "", ui::Rect(30, 3, 250, frame().height() - 6));
    btnAdd_->setBackgroundColor(ui::Color::clear());
    viewImage_ = ui::View::create<DynamicScrollView>(ui::Rect(10, 50, frame().width() - 20, 0),
                                                     std::vector<ui::ImagePtr>{});
    viewImage_->setDelagate(this);
    addSubview(viewImage_);
}

void selectImageView::addImage(const std::vector<ui::ImagePtr>& images) {
    if (images.empty()) return;
    btnAdd_->setFrame(kFilledButtonAt);
    setBackgroundColor(ui::Color::white());
    for (std::size_t i = 0; i < images.size(); ++i) {
        // Null images are skipped. If nothing else was given and the grid is still empty,
        // resetImageFrame below puts the empty look back.
        if (const auto& image = images[i]) viewImage_->addImageView(image);
    }
    resetImageFrame();
}

std::vector<std::string> selectImageView::getAllImage() const {
    std::vector<std::string> all;
    for (const auto& photo : viewImage_->imageViews()) {
        // A photo view without an image adds no entry, so the result can be shorter than
        // totalCount.
        if (const auto& image = photo->image()) all.push_back(forSending(image)->jpegData(kSendQuality));
    }
    return all;
}

void selectImageView::add1() {
    if (auto* d = delegate()) d->addImage();
}

void selectImageView::resetImageFrame() {
    if (viewImage_->getImageCount() == 0) {
        btnAdd_->setFrame(kEmptyButtonAt);
        setBackgroundColor(C("#e5e5e5"));
    }
    UIViewAdditions::setTop(*viewImage_, UIViewAdditions::bottom(*btnAdd_) + 10);
    // In the filled state the button ends at 53 and the grid starts at 63; a grid 100 high ends at
    // 163 and the box becomes 173. An empty grid needs no margin below it, so those 10 points are
    // taken off again.
    double h = UIViewAdditions::bottom(*viewImage_) + 10;
    if (viewImage_->getImageCount() == 0) h -= 10;
    UIViewAdditions::setHeight(*this, h);
    if (auto* d = delegate()) d->heightChanged(h);
}
