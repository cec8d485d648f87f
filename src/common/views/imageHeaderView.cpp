/*
 * Fills the header with one image view and recomputes its corner radius at creation and at each
 * layout pass, so the rounding follows the height.
 */
#include "src/common/views/imageHeaderView.h"

#include "src/common/help/UIImageViewRemote.h"
#include "src/common/help/ViewFactories.h"

imageHeaderView::imageHeaderView(ui::Rect frame) : ui::View(frame) {}

void imageHeaderView::didCreate() {
    setAutoresizesSubviews(true);
    vieweImage_ = createImageView(this, "", bounds());
    vieweImage_->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    vieweImage_->setBackgroundColor(ui::Color::clear());
    vieweImage_->setClipsToBounds(true);
    keepRound();
}

void imageHeaderView::layoutSubviews() {
    keepRound();
}

// Half the height gives a circle on a square frame: 60 by 60 gets radius 30. At 100 by 60 the same
// radius gives a pill with straight top and bottom edges.
void imageHeaderView::keepRound() {
    vieweImage_->setCornerRadius(vieweImage_->bounds().height() / 2);
}

void imageHeaderView::setHeaderWithUrl(const core::Value& url) {
    UIImageViewRemote::setImageWithString(*vieweImage_, core::Value(url.description()),
                                          ui::Image::named("default_imageHeader"));
}

void imageHeaderView::setHeaderWithImage(const ui::ImagePtr& image) {
    vieweImage_->setImage(image);
}
