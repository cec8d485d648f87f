/*
 * Shows the items of a data source as cells in a scroll view, creating them only for the part in
 * view. The first load asks the data source for counts and the delegate for sizes, and hands them
 * to the flow layout, which then answers for counts and frames. Each change of the offset leads to
 * tiling: cells that left the bounds go to a reuse pool, and items that entered get a cell from
 * the data source, which can draw on that pool. Inserts and deletes update the layout in place
 * when the counts add up, and otherwise fall back to a full reload. Selection is kept by index
 * path, apart from the cells, so it outlasts their recycling.
 */
#include "platform/ui/lists/collection/CollectionView.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/ui/lists/collection/CollectionViewCellRegistry.h"

namespace ui {

CollectionView::CollectionView(Rect frame, std::shared_ptr<CollectionViewFlowLayout> layout)
    : ScrollView(frame), layout_(layout ? std::move(layout) : std::make_shared<CollectionViewFlowLayout>()) {
    setAlwaysBounceVertical(true);
}

CollectionView::~CollectionView() = default;

// A null layout is ignored. Before the first load there is nothing to redo, since that load
// prepares whichever layout is set by then.
void CollectionView::setCollectionViewLayout(std::shared_ptr<CollectionViewFlowLayout> layout) {
    if (!layout) return;
    layout_ = std::move(layout);
    if (loaded_) reloadData();
}

// The delegate is stored twice: here with its collection type for item callbacks, and in the base
// class, which sends the scrolling callbacks from its own copy.
void CollectionView::setDelegate(CollectionViewDelegate* delegate) {
    delegate_.reset(delegate);
    ScrollView::setDelegate(delegate);
}

bool CollectionView::registerClass(const std::string& className, const std::string& identifier) {
    if (!CollectionViewCellRegistry::contains(className)) {
        core::debugLog("CollectionView: no cell class named " + className);
        return false;
    }
    // The name is captured by value because the factory outlives this call.
    factories_[identifier] = [className] { return CollectionViewCellRegistry::make(className); };
    return true;
}

void CollectionView::registerCell(const std::string& identifier,
                                  std::function<CollectionViewCellPtr()> factory) {
    factories_[identifier] = std::move(factory);
}

// Tries the pool first, then the registered factory, then a plain cell, so the result does not
// depend on the identifier being registered. Only a pooled cell gets prepareForReuse.
CollectionViewCellPtr CollectionView::dequeueReusableCell(const std::string& identifier, const IndexPath&) {
    if (auto cell = pool_.dequeue(identifier)) {
        cell->prepareForReuse();
        return cell;
    }
    CollectionViewCellPtr cell;
    auto it = factories_.find(identifier);
    if (it != factories_.end() && it->second) cell = it->second();
    if (!cell) cell = View::create<CollectionViewCell>();
    // The pool files a cell under this identifier when it is recycled, and drops cells whose
    // identifier is empty.
    cell->setReuseIdentifier(identifier);
    return cell;
}

void CollectionView::recycle(const CollectionViewCellPtr& cell) {
    // A cell that has meanwhile been put into another view is left there.
    if (cell->superview() == this) cell->removeFromSuperview();
    cell->setHighlighted(false);
    pool_.enqueue(cell->reuseIdentifier(), cell);
}

void CollectionView::ensureLoaded() {
    if (!loaded_) reloadData();
}

// Rebuilds the layout's input from scratch. Each section starts from the layout's defaults, and
// the delegate's answers replace them one by one where it gives any; of the header and footer
// sizes only the height is used. Without a data source there are no sections, and a negative
// section count is treated as zero.
void CollectionView::prepareLayout() {
    auto* ds = dataSource();
    auto* d = collectionDelegate();
    long sections = ds ? std::max(0L, ds->numberOfSections(*this)) : 0;
    std::vector<CollectionViewFlowLayout::SectionInput> input;
    input.reserve(static_cast<std::size_t>(sections));
    for (long s = 0; s < sections; ++s) {
        auto in = layout_->defaultSection(ds->numberOfItemsInSection(*this, s));
        if (d) {
            for (std::size_t i = 0; i < in.items.size(); ++i)
                in.items[i] = itemSize({s, static_cast<long>(i)});
            in.inset = d->insetForSection(*this, s).value_or(in.inset);
            in.lineSpacing = d->minimumLineSpacingForSection(*this, s).value_or(in.lineSpacing);
            in.interitemSpacing =
                d->minimumInteritemSpacingForSection(*this, s).value_or(in.interitemSpacing);
            if (auto h = d->referenceSizeForHeaderInSection(*this, s)) in.headerHeight = h->height;
            if (auto f = d->referenceSizeForFooterInSection(*this, s)) in.footerHeight = f->height;
        }
        input.push_back(std::move(in));
    }
    layout_->prepare(bounds().width(), std::move(input));
    setContentSize(layout_->contentSize());
}

void CollectionView::reloadData() {
    // Holds a reference to this view, so that it survives if a callback below releases the last
    // outside one.
    auto self = sharedSelf();
    // Set before the data source is asked anything: a callback that queries this view runs
    // ensureLoaded, which would otherwise start another reload.
    loaded_ = true;
    // Recycling comes before tiling so that the data source can dequeue these same cells for the
    // new content.
    visible_.clear([this](const IndexPath&, const CollectionViewCellPtr& cell) { recycle(cell); });
    for (auto& [key, view] : supplementary_)
        if (view) view->removeFromSuperview();
    supplementary_.clear();
    selected_.clear();
    prepareLayout();
    tile();
}

// Only the cells of the given items are recycled; tiling then finds those items without a cell and
// asks for new ones. The layout is not prepared again, so sizes stay as they were.
void CollectionView::reloadItems(const std::vector<IndexPath>& paths) {
    ensureLoaded();
    ListChanges changes;
    changes.reloadedRows.insert(paths.begin(), paths.end());
    visible_.follow(changes, [this](const IndexPath&, const CollectionViewCellPtr& cell) { recycle(cell); });
    tile();
}

Size CollectionView::itemSize(const IndexPath& path) {
    auto* d = collectionDelegate();
    if (auto size = d ? d->sizeForItem(*this, path) : std::nullopt) return *size;
    return layout_->itemSize();
}

void CollectionView::insertItems(const std::vector<IndexPath>& paths) {
    ListChanges changes;
    changes.insertedRows.insert(paths.begin(), paths.end());
    applyChanges(changes);
}

void CollectionView::deleteItems(const std::vector<IndexPath>& paths) {
    ListChanges changes;
    changes.deletedRows.insert(paths.begin(), paths.end());
    applyChanges(changes);
}

void CollectionView::applyChanges(const ListChanges& changes) {
    // Nothing is shown yet: the first load reads the data as it is.
    if (!loaded_) return;
    auto self = sharedSelf();
    auto* ds = dataSource();
    long sections = layout_->numberOfSections();
    // The data source must already reflect the change. The section count has to be unchanged, and
    // each section must hold its old count less deletions plus insertions: with 5 items, 2 deleted
    // and 1 inserted, it must report 4, and the inserted row must lie in 0 to 3. Deleted rows are
    // checked against the old counts, which the layout still holds.
    bool valid = ds && std::max(0L, ds->numberOfSections(*this)) == sections;
    for (const auto& p : changes.deletedRows)
        valid = valid && p.row >= 0 && p.row < layout_->numberOfItems(p.section);
    for (long s = 0; valid && s < sections; ++s) {
        long items = std::max(0L, ds->numberOfItemsInSection(*this, s));
        valid = items == layout_->numberOfItems(s) - changes.deletedRowsIn(s) + changes.insertedRowsIn(s);
        for (const auto& p : changes.insertedRows)
            if (p.section == s) valid = valid && p.row >= 0 && p.row < items;
    }
    if (!valid) {
        core::debugLog(
            "CollectionView: the item counts do not match the inserted and deleted items; reloading");
        return reloadData();
    }
    visible_.follow(changes, [this](const IndexPath&, const CollectionViewCellPtr& cell) { recycle(cell); });
    selected_ = changes.follow(selected_);
    // Deletes run from the last path to the first so that the remaining ones stay correct: for
    // rows 1 and 3, erasing 1 first would move the old row 3 to 2. Inserted paths are positions in
    // the final list, so they go in ascending order.
    for (auto it = changes.deletedRows.rbegin(); it != changes.deletedRows.rend(); ++it)
        layout_->eraseItem(*it);
    for (const auto& p : changes.insertedRows) layout_->insertItem(p, itemSize(p));
    layout_->relayout();
    setContentSize(layout_->contentSize());
    // Tiling gives a frame only to newly shown cells, so the ones that stayed are moved here.
    for (auto& [path, cell] : visible_.byPath()) cell->setFrame(layout_->frameForItem(path));
    tile();
}

long CollectionView::numberOfSections() {
    ensureLoaded();
    return layout_->numberOfSections();
}

long CollectionView::numberOfItemsInSection(long section) {
    ensureLoaded();
    return layout_->numberOfItems(section);
}

void CollectionView::tile() {
    // Callbacks made while tiling can change the offset and lead back here. The nested call
    // returns at once, because retile is still walking the visible cells.
    if (!loaded_ || tiling_) return;
    tiling_ = true;
    auto self = sharedSelf();
    Rect b = bounds();
    auto* ds = dataSource();
    visible_.retile(
        layout_->itemsIn(b), [this](const IndexPath&, const CollectionViewCellPtr& cell) { recycle(cell); },
        [this, ds](const IndexPath& path) {
            CollectionViewCellPtr cell = ds ? ds->cellForItem(*this, path) : nullptr;
            if (!cell) {
                core::debugLog("CollectionView: the data source gave no cell for item " + path.description());
                cell = View::create<CollectionViewCell>();
            }
            return cell;
        },
        [this](const IndexPath& path, const CollectionViewCellPtr& cell) {
            // Index 0 puts cells beneath the other subviews, such as headers and footers.
            insertSubview(cell, 0);
            cell->setCellHost(this, *this);
            cell->setFrame(layout_->frameForItem(path));
            // A reused cell may still carry the selected state of its former item, so it is
            // matched to this path's.
            bool selected = std::find(selected_.begin(), selected_.end(), path) != selected_.end();
            if (cell->isSelected() != selected) cell->setSelected(selected);
            cell->layoutIfNeeded();
            if (auto* d = collectionDelegate()) d->willDisplayCell(*this, *cell, path);
        });
    tileSupplementary();
    tiling_ = false;
}

// Headers and footers are keyed by kind and section, and are dropped rather than pooled when they
// leave the bounds. A null answer from the data source is stored too, so it is not asked again on
// each scroll step while that area stays in view.
void CollectionView::tileSupplementary() {
    auto* ds = dataSource();
    if (!ds) return;
    Rect b = bounds();
    for (long s = 0; s < layout_->numberOfSections(); ++s) {
        for (bool footer : {false, true}) {
            Rect f = footer ? layout_->footerFrame(s) : layout_->headerFrame(s);
            std::pair<bool, long> key{footer, s};
            auto it = supplementary_.find(key);
            bool inView = !f.isEmpty() && f.intersects(b);
            if (!inView) {
                if (it != supplementary_.end()) {
                    if (it->second) it->second->removeFromSuperview();
                    supplementary_.erase(it);
                }
                continue;
            }
            if (it == supplementary_.end()) {
                auto view = ds->viewForSupplementaryElement(
                    *this, footer ? kElementKindSectionFooter : kElementKindSectionHeader, {s, 0});
                it = supplementary_.emplace(key, view).first;
            }
            if (!it->second) continue;
            if (it->second->superview() != this) addSubview(it->second);
            it->second->setFrame(f);
        }
    }
}

void CollectionView::layoutSubviews() {
    ensureLoaded();
    // On a width mismatch the layout is prepared again, but unlike a reload this keeps the visible
    // cells and the selection, and just moves the cells.
    if (layout_->contentSize().width != bounds().width()) {
        prepareLayout();
        for (auto& [path, cell] : visible_.byPath()) cell->setFrame(layout_->frameForItem(path));
    }
    tile();
}

// The base class calls this before its delegate hears of the scroll, so the delegate finds the
// cells already tiled.
void CollectionView::contentOffsetDidChange() {
    tile();
}

CollectionViewCellPtr CollectionView::cellForItem(const IndexPath& path) const {
    return visible_.at(path);
}

std::vector<CollectionViewCellPtr> CollectionView::visibleCells() const {
    return visible_.cells();
}

std::vector<IndexPath> CollectionView::indexPathsForVisibleItems() const {
    return visible_.paths();
}

std::optional<IndexPath> CollectionView::indexPathForCell(const CollectionViewCell* cell) const {
    return visible_.pathOf(cell);
}

std::optional<IndexPath> CollectionView::indexPathForItemAtPoint(Point p) {
    ensureLoaded();
    return layout_->itemAt(p);
}

Rect CollectionView::frameForItem(const IndexPath& path) {
    ensureLoaded();
    return layout_->frameForItem(path);
}

// Finds only views currently in the bounds; any kind other than the footer's is looked up as a
// header.
ViewPtr CollectionView::supplementaryView(const std::string& kind, long section) const {
    auto it = supplementary_.find({kind == kElementKindSectionFooter, section});
    return it == supplementary_.end() ? nullptr : it->second;
}

void CollectionView::scrollToItem(const IndexPath& path, bool animated) {
    ensureLoaded();
    Rect f = layout_->frameForItem(path);
    if (f.isEmpty()) return;
    scrollRectToVisible(f, animated);
}

// Changes the state without telling the delegate. An item out of view has no cell to update;
// tiling applies its selection when it appears.
void CollectionView::setItemSelected(const IndexPath& path, bool selected) {
    auto it = std::find(selected_.begin(), selected_.end(), path);
    if (selected && it == selected_.end()) selected_.push_back(path);
    if (!selected && it != selected_.end()) selected_.erase(it);
    if (auto cell = cellForItem(path)) cell->setSelected(selected);
}

void CollectionView::selectItem(const IndexPath& path, bool) {
    ensureLoaded();
    if (!allowsMultiple_) {
        // Iterates over a copy because setItemSelected erases from selected_.
        for (auto p : std::vector<IndexPath>(selected_))
            if (p != path) setItemSelected(p, false);
    }
    setItemSelected(path, true);
}

void CollectionView::deselectItem(const IndexPath& path, bool) {
    setItemSelected(path, false);
}

std::vector<IndexPath> CollectionView::indexPathsForSelectedItems() const {
    auto out = selected_;
    std::sort(out.begin(), out.end());
    return out;
}

// The user's path to selection, which asks and tells the delegate, unlike selectItem. With
// multiple selection, a tap on a selected item deselects it. Otherwise, with row 2 selected and
// row 5 tapped, a refusal from shouldSelectItem leaves row 2 selected; consent deselects 2,
// reports it, then selects and reports 5.
void CollectionView::tapItem(const IndexPath& path) {
    ensureLoaded();
    if (!allowsSelection_ || path.row < 0 || path.row >= layout_->numberOfItems(path.section)) return;
    auto self = sharedSelf();
    auto* d = collectionDelegate();
    bool isSelected = std::find(selected_.begin(), selected_.end(), path) != selected_.end();
    if (allowsMultiple_ && isSelected) {
        setItemSelected(path, false);
        if (d) d->didDeselectItem(*this, path);
        return;
    }
    if (d && !d->shouldSelectItem(*this, path)) return;
    if (!allowsMultiple_) {
        for (auto p : std::vector<IndexPath>(selected_)) {
            if (p == path) continue;
            setItemSelected(p, false);
            // The delegate is fetched anew for each call, since an earlier callback may have
            // replaced or cleared it.
            if (auto* del = collectionDelegate()) del->didDeselectItem(*this, p);
        }
    }
    setItemSelected(path, true);
    if (auto* del = collectionDelegate()) del->didSelectItem(*this, path);
}

// Only collection cells have this collection as their host.
void CollectionView::cellTouchBegan(ListCell& listCell) {
    auto& cell = static_cast<CollectionViewCell&>(listCell);
    // Remembered even when the highlight is refused, for comparison when the touch ends.
    touched_ = indexPathForCell(&cell);
    auto* d = collectionDelegate();
    if (touched_ && allowsSelection_ && (!d || d->shouldHighlightItem(*this, *touched_)))
        cell.setHighlighted(true);
}

bool CollectionView::cellTakesTaps(ListCell& listCell) {
    auto path = indexPathForCell(&static_cast<CollectionViewCell&>(listCell));
    auto* d = collectionDelegate();
    return path && allowsSelection_ && (!d || d->shouldHighlightItem(*this, *path));
}

void CollectionView::cellTouchEnded(ListCell& listCell) {
    auto& cell = static_cast<CollectionViewCell&>(listCell);
    cell.setHighlighted(false);
    auto path = indexPathForCell(&cell);
    // Counts as a tap only if the cell still stands for the item it had at touch down. If an
    // insertion moved it from row 2 to row 3 meanwhile, or it was recycled, nothing is tapped.
    bool same = path && touched_ == path;
    touched_.reset();
    if (same) tapItem(*path);
}

void CollectionView::cellTouchCancelled(ListCell& listCell) {
    auto& cell = static_cast<CollectionViewCell&>(listCell);
    cell.setHighlighted(false);
    touched_.reset();
}

}  // namespace ui
