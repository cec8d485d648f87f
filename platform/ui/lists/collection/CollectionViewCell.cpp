/*
 * Stacks an item's views: the background at the bottom, the selected background above it, the
 * content on top. The selected and highlighted flags both go through updateBackground(), which
 * puts the selected background into the cell while either flag is set and takes it out otherwise.
 * prepareForReuse() clears the flags by the same way, and layoutSubviews() fits the views to the
 * cell's bounds.
 */
#include "platform/ui/lists/collection/CollectionViewCell.h"

#include <atomic>

#include "platform/ui/lists/collection/CollectionView.h"

namespace ui {

namespace {
// Both constructors add one and the destructor takes it back, so a further constructor must count
// too.
std::atomic<long> gLiveItems{0};
}

CollectionViewCell::CollectionViewCell() {
    ++gLiveItems;
}
CollectionViewCell::CollectionViewCell(Rect frame) : ListCell(frame) {
    ++gLiveItems;
}
CollectionViewCell::~CollectionViewCell() {
    --gLiveItems;
}

long CollectionViewCell::liveCount() {
    return gLiveItems.load();
}

void CollectionViewCell::didCreate() {
    content_ = View::create<View>(bounds());
    content_->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    addSubview(content_);
}

CollectionView* CollectionViewCell::collectionView() const {
    // Only a collection shows collection cells.
    return static_cast<CollectionView*>(cellHost());
}

void CollectionViewCell::setBackgroundView(ViewPtr view) {
    if (background_) background_->removeFromSuperview();
    background_ = std::move(view);
    if (background_) insertSubview(background_, 0);
    setNeedsLayout();
}

void CollectionViewCell::setSelectedBackgroundView(ViewPtr view) {
    if (selectedBackground_) selectedBackground_->removeFromSuperview();
    selectedBackground_ = std::move(view);
    updateBackground();
}

void CollectionViewCell::updateBackground() {
    if (!selectedBackground_) return;
    bool show = selected_ || highlighted_;
    if (show && selectedBackground_->superview() != this) {
        // Index 1 lies just above the background, which sits at 0; either way the content stays on
        // top.
        insertSubview(selectedBackground_, background_ ? 1 : 0);
        selectedBackground_->setFrame(bounds());
    } else if (!show) {
        selectedBackground_->removeFromSuperview();
    }
}

void CollectionViewCell::setSelected(bool selected) {
    selected_ = selected;
    updateBackground();
}

void CollectionViewCell::setHighlighted(bool highlighted) {
    highlighted_ = highlighted;
    updateBackground();
}

void CollectionViewCell::prepareForReuse() {
    // The virtual setters are used here, so a subclass that overrides them resets its own look as
    // well.
    setSelected(false);
    setHighlighted(false);
    setAlpha(1);
}

void CollectionViewCell::layoutSubviews() {
    content_->setFrame(bounds());
    if (background_) background_->setFrame(bounds());
    if (selectedBackground_) selectedBackground_->setFrame(bounds());
}

}  // namespace ui
