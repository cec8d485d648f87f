/*
 * Shows sections of rows in a scroll view with cells just for the rows in view. reloadData() asks
 * the data source and the delegate for counts and heights, builds layout_ from them and calls
 * tile(), which scrolling and layout passes call again to bring cells in and recycle others. Row
 * and section changes are queued and applied together by applyUpdates(), which keeps the cells of
 * surviving rows. Selection is held by index path in selected_ and copied to the cells by
 * configureCell(). Touches and drags end in tapRow() or in the delete confirmation, open for at
 * most one row, deleteRow_.
 */
#include "platform/ui/lists/table/TableView.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <set>

#include "platform/core/Log.h"
#include "platform/ui/lists/table/TableViewHeaderFooterView.h"
#include "platform/ui/lists/table/TableViewIndex.h"
#include "platform/ui/view/Animation.h"

namespace ui {

namespace {

constexpr double kRowAnimationSeconds = 0.3;

bool contains(const std::vector<IndexPath>& paths, const IndexPath& p) {
    return std::find(paths.begin(), paths.end(), p) != paths.end();
}

// Automatic, Middle, Top and Bottom all play as a fade; None, Fade, Left and Right pass through,
// so animateIn() and animateOut() need no other cases.
TableViewRowAnimation effective(TableViewRowAnimation a) {
    return a == TableViewRowAnimation::Automatic || a == TableViewRowAnimation::Middle ||
                   a == TableViewRowAnimation::Top || a == TableViewRowAnimation::Bottom
               ? TableViewRowAnimation::Fade
               : a;
}

}  // namespace

// One call to insert, delete or reload. Row kinds fill paths and section kinds fill sections.
// Deletions and reloads count positions as they were before the whole batch, insertions as they
// are after it.
struct TableView::PendingUpdate {
    enum class Kind { InsertRows, DeleteRows, ReloadRows, InsertSections, DeleteSections, ReloadSections };
    Kind kind;
    std::vector<IndexPath> paths;
    std::vector<long> sections;
    TableViewRowAnimation animation;
};

// The style picks the default header and footer heights, 22 for plain and 18 for grouped;
// headerFooterHeights() falls back on them where the delegate gives no height.
TableView::TableView(Rect frame, TableViewStyle style)
    : ScrollView(frame),
      style_(style),
      headerHeight_(style == TableViewStyle::Plain ? 22 : 18),
      footerHeight_(style == TableViewStyle::Plain ? 22 : 18) {
    setAlwaysBounceVertical(true);
    setBackgroundColor(style == TableViewStyle::Plain ? Color::whiteColor() : Color::rgb255(239, 239, 244));
}

TableView::~TableView() = default;

void TableView::setDataSource(TableViewDataSource* dataSource) {
    dataSource_.reset(dataSource);
}

// The scroll view gets the same object, so its scrolling callbacks reach the table's delegate too.
void TableView::setDelegate(TableViewDelegate* delegate) {
    delegate_.reset(delegate);
    ScrollView::setDelegate(delegate);
}

void TableView::setRowHeight(double h) {
    rowHeight_ = h;
    // Before the first load there is nothing to redo, as that load reads the new value. Afterwards
    // the reload also clears the selection.
    if (loaded_) reloadData();
}

void TableView::setSectionHeaderHeight(double h) {
    headerHeight_ = h;
    if (loaded_) reloadData();
}

void TableView::setSectionFooterHeight(double h) {
    footerHeight_ = h;
    if (loaded_) reloadData();
}

void TableView::setSeparatorStyle(TableViewCellSeparatorStyle style) {
    separatorStyle_ = style;
    // Cells in view are updated here; rows that come into view later are configured by tile().
    for (auto& [path, cell] : visible_.byPath()) configureCell(path, *cell);
    setNeedsDisplay();
}

void TableView::setSeparatorColor(Color color) {
    separatorColor_ = color;
    for (auto& [path, cell] : visible_.byPath()) configureCell(path, *cell);
    setNeedsDisplay();
}

void TableView::setSeparatorInset(EdgeInsets inset) {
    separatorInset_ = inset;
    for (auto& [path, cell] : visible_.byPath()) configureCell(path, *cell);
}

// The header's height is read from the view's frame when the layout is built, so size the view
// before handing it over. The reload is needed because that height shifts the rows below it.
void TableView::setTableHeaderView(ViewPtr view) {
    if (tableHeader_) tableHeader_->removeFromSuperview();
    tableHeader_ = std::move(view);
    if (tableHeader_) addSubview(tableHeader_);
    if (loaded_) reloadData();
}

void TableView::setTableFooterView(ViewPtr view) {
    if (tableFooter_) tableFooter_->removeFromSuperview();
    tableFooter_ = std::move(view);
    if (tableFooter_) addSubview(tableFooter_);
    // drawContent() draws its empty row lines only while there is no footer view, so they must be
    // redrawn.
    setNeedsDisplay();
    if (loaded_) reloadData();
}

void TableView::setBackgroundView(ViewPtr view) {
    if (backgroundView_) backgroundView_->removeFromSuperview();
    backgroundView_ = std::move(view);
    if (backgroundView_) {
        // Index 0 keeps it below the cells, which tile() inserts at index 1 while a background
        // view exists. tile() also refits it to the bounds, so it stays put while the rows scroll.
        insertSubview(backgroundView_, 0);
        backgroundView_->setFrame(bounds());
    }
}

// Reuse ---------------------------------------------------------------------------------------

void TableView::registerCell(const std::string& identifier, CellFactory factory) {
    factories_[identifier] = std::move(factory);
}

// Tries the pool first, then the registered factory, and returns null when neither has a cell.
// Only a pooled cell gets prepareForReuse().
TableViewCellPtr TableView::dequeueReusableCell(const std::string& identifier) {
    if (auto cell = pool_.dequeue(identifier)) {
        cell->prepareForReuse();
        return cell;
    }
    auto it = factories_.find(identifier);
    if (it != factories_.end() && it->second) return it->second(identifier);
    return nullptr;
}

// The path plays no part; this form differs in that it makes a plain default cell where the other
// returns null.
TableViewCellPtr TableView::dequeueReusableCell(const std::string& identifier, const IndexPath&) {
    if (auto cell = dequeueReusableCell(identifier)) return cell;
    return View::create<TableViewCell>(TableViewCellStyle::Default, identifier);
}

// Takes a cell out of view and queues it under its own identifier. The delegate hears of it first,
// while the cell is still in the table; the highlight and the delete button are cleared so that
// they do not turn up on another row.
void TableView::recycle(const IndexPath& path, const TableViewCellPtr& cell) {
    if (auto* d = tableDelegate()) d->didEndDisplayingCell(*this, *cell, path);
    if (cell->superview() == this) cell->removeFromSuperview();
    cell->setHighlighted(false, false);
    cell->hideDeleteConfirmation();
    pool_.enqueue(cell->reuseIdentifier(), cell);
}

// Loading and layout ----------------------------------------------------------------------------

void TableView::ensureLoaded() {
    // Lets counts and geometry be asked for before the first layout pass.
    if (!loaded_) reloadData();
}

long TableView::numberOfSections() {
    ensureLoaded();
    return layout_.numberOfSections();
}

long TableView::numberOfRowsInSection(long section) {
    ensureLoaded();
    return layout_.numberOfRows(section);
}

double TableView::heightOfRow(const IndexPath& path) {
    if (auto* d = tableDelegate())
        if (auto h = d->heightForRow(*this, path)) return *h;
    return rowHeight_;
}

// The delegate's height wins, even zero. Otherwise a titled header gets at least 22 in a plain
// table and 38 in a grouped one: with the default of 18 a grouped title gives max(18, 38) = 38.
// Without a title a plain section has no header, a grouped one keeps the default height as a gap.
// A data source must be set, as the titles are asked of it.
std::pair<double, double> TableView::headerFooterHeights(long s) {
    auto* ds = dataSource();
    auto* d = tableDelegate();
    bool grouped = style_ == TableViewStyle::Grouped;
    std::optional<double> header = d ? d->heightForHeaderInSection(*this, s) : std::nullopt;
    std::optional<double> footer = d ? d->heightForFooterInSection(*this, s) : std::nullopt;
    double h = header
                   ? *header
                   : (ds->titleForHeaderInSection(*this, s) ? std::max(headerHeight_, grouped ? 38.0 : 22.0)
                                                            : (grouped ? headerHeight_ : 0));
    double f = footer ? *footer : (ds->titleForFooterInSection(*this, s) || grouped ? footerHeight_ : 0);
    return {h, f};
}

// Asks for the height of each row of the section, in view or not, so heightForRow() should be
// quick. A negative row count is taken as zero.
TableViewLayout::SectionHeights TableView::sectionHeights(long s) {
    TableViewLayout::SectionHeights h;
    long rows = std::max(0L, dataSource()->numberOfRowsInSection(*this, s));
    h.rows.reserve(static_cast<std::size_t>(rows));
    for (long r = 0; r < rows; ++r) h.rows.push_back(heightOfRow({s, r}));
    std::tie(h.header, h.footer) = headerFooterHeights(s);
    return h;
}

void TableView::rebuildLayout() {
    auto* ds = dataSource();
    // Without a data source the table has no sections, but the table header and footer are still
    // laid out.
    long sections = ds ? std::max(0L, ds->numberOfSections(*this)) : 0;
    std::vector<TableViewLayout::SectionHeights> heights;
    heights.reserve(static_cast<std::size_t>(sections));
    for (long s = 0; s < sections; ++s) heights.push_back(sectionHeights(s));
    layout_.build(tableHeader_ ? tableHeader_->frame().height() : 0, heights,
                  tableFooter_ ? tableFooter_->frame().height() : 0);
    setContentSize({bounds().width(), layout_.contentHeight()});
}

void TableView::reloadData() {
    // Holds the table alive to the end of the method, since the callbacks below may drop the last
    // other reference to it.
    auto self = sharedSelf();
    // Set before any callback: a data source that asks for numberOfSections() during the load
    // would otherwise start the load again through ensureLoaded().
    loaded_ = true;
    // Must come before the cells are cleared, as it finds the cell by its path.
    hideDeleteConfirmation();
    visible_.clear([this](const IndexPath& path, const TableViewCellPtr& cell) { recycle(path, cell); });
    for (auto* map : {&headers_, &footers_}) {
        for (auto& [s, v] : *map)
            if (v) v->removeFromSuperview();
        map->clear();
    }
    // The selection is dropped without delegate calls, since the old paths may now mean other
    // rows.
    selected_.clear();
    // The layout comes first: the footer's place, the strip's sections and the rows to tile are
    // all read from it.
    rebuildLayout();
    placeTableHeaderFooter();
    updateIndexStrip();
    tile();
}

// Sets position and width but leaves the views' heights alone, as the layout was built from them.
void TableView::placeTableHeaderFooter() {
    double w = bounds().width();
    if (tableHeader_) tableHeader_->setFrame(Rect(0, 0, w, tableHeader_->frame().height()));
    if (tableFooter_)
        tableFooter_->setFrame(Rect(0, layout_.tableFooterTop(), w, tableFooter_->frame().height()));
}

void TableView::placeCell(const IndexPath& path, TableViewCell& cell) {
    cell.setFrame(Rect(0, layout_.rowTop(path), bounds().width(), layout_.rowHeight(path)));
}

// Brings a cell in line with the table's state: selection, editing, edit control and separator. It
// is called again whenever one of these or the row's position changes, so it must give the same
// result when repeated.
void TableView::configureCell(const IndexPath& path, TableViewCell& cell) {
    bool selected = contains(selected_, path);
    if (cell.isSelected() != selected) cell.setSelected(selected, false);
    bool multi = editing_ && allowsMultipleEditing_;
    if (cell.isEditing() != editing_) cell.setEditing(editing_, false);
    // In multiple editing the cell is told so by the flag and gets no delete or insert control.
    cell.setEditControl(editing_ && !multi ? editingStyleFor(path) : TableViewCellEditingStyle::None, multi);
    // The last row of a grouped section has no separator: with three rows, row 2 goes without.
    bool lastInGroup =
        style_ == TableViewStyle::Grouped && path.row == layout_.numberOfRows(path.section) - 1;
    cell.configureSeparator(separatorStyle_ != TableViewCellSeparatorStyle::None && !lastInGroup,
                            separatorColor_, separatorInset_);
}

// Does not return null: tile() dereferences the cell, so a row the data source has no cell for is
// logged and gets a blank one.
TableViewCellPtr TableView::requestCell(const IndexPath& path) {
    TableViewCellPtr cell;
    if (auto* ds = dataSource()) cell = ds->cellForRow(*this, path);
    if (!cell) {
        core::debugLog("TableView: the data source gave no cell for row " + path.description());
        cell = View::create<TableViewCell>();
    }
    return cell;
}

void TableView::tile() {
    // The delegate calls and layout below can scroll the table and so come back here; the flag
    // turns such a nested call into nothing while the visible cells are being changed.
    if (!loaded_ || tiling_) return;
    tiling_ = true;
    auto self = sharedSelf();
    Rect b = bounds();
    // The bounds move with the content offset, so their top and bottom edges mark the part of the
    // content in view.
    auto rows = layout_.rowsBetween(b.minY(), b.maxY());
    visible_.retile(
        rows, [this](const IndexPath& path, const TableViewCellPtr& cell) { recycle(path, cell); },
        [this](const IndexPath& path) { return requestCell(path); },
        [this](const IndexPath& path, const TableViewCellPtr& cell) {
            // Near the bottom of the stack, so that headers, footers and the index strip stay
            // above the rows.
            insertSubview(cell, backgroundView_ ? 1 : 0);
            cell->setCellHost(this, *this);
            placeCell(path, *cell);
            configureCell(path, *cell);
            // The cell's own views get their frames before the delegate sees it in
            // willDisplayCell() and before it may be animated in.
            cell->layoutIfNeeded();
            if (auto* d = tableDelegate()) d->willDisplayCell(*this, *cell, path);
            // These sets are filled only while applyUpdates() runs, so rows that scroll into view
            // later appear without animation.
            if (pendingInsertRows_.count(path) || pendingInsertSections_.count(path.section))
                animateIn(*cell, insertAnimation_);
        });
    tileSupplementary(true);
    tileSupplementary(false);
    if (backgroundView_) backgroundView_->setFrame(b);
    if (index_) {
        EdgeInsets in = contentInset();
        index_->setFrame(Rect(b.maxX() - TableViewIndex::kWidth, b.minY() + in.top, TableViewIndex::kWidth,
                              b.height() - in.top - in.bottom));
        // Comes after the supplementary views, because floating headers are also brought to the
        // front and would cover the strip.
        bringSubviewToFront(index_.get());
    }
    tiling_ = false;
}

// The delegate's own view is preferred, then a standard view with the data source's title. Null
// means the section shows nothing there, even if its height is not zero.
ViewPtr TableView::makeSupplementary(long section, bool header) {
    auto* d = tableDelegate();
    ViewPtr view =
        d ? (header ? d->viewForHeaderInSection(*this, section) : d->viewForFooterInSection(*this, section))
          : nullptr;
    if (view) return view;
    auto* ds = dataSource();
    if (!ds) return nullptr;
    auto title =
        header ? ds->titleForHeaderInSection(*this, section) : ds->titleForFooterInSection(*this, section);
    if (!title) return nullptr;
    auto standard = View::create<TableViewHeaderFooterView>(style_ == TableViewStyle::Grouped);
    standard->setText(*title);
    return standard;
}

// Works out which sections need a view, removes the others and places the wanted ones. Unlike
// cells these views are not pooled: a section that comes back into view has its header or footer
// made anew.
void TableView::tileSupplementary(bool header) {
    auto& views = header ? headers_ : footers_;
    Rect b = bounds();
    double pinTop = b.minY() + contentInset().top;
    bool floating = header && style_ == TableViewStyle::Plain;
    std::set<long> wanted;
    for (long s : layout_.sectionsBetween(b.minY(), b.maxY())) {
        double h = header ? layout_.headerHeight(s) : layout_.footerHeight(s);
        if (h <= 0) continue;
        double top = header ? layout_.sectionTop(s) : layout_.footerTop(s);
        // A floating header is wanted as long as its section is in view, even when its own place
        // has scrolled off; other views must themselves meet the bounds.
        if (floating || (top < b.maxY() && top + h > b.minY())) wanted.insert(s);
    }
    for (auto it = views.begin(); it != views.end();) {
        if (wanted.count(it->first)) {
            ++it;
            continue;
        }
        if (it->second) it->second->removeFromSuperview();
        it = views.erase(it);
    }
    for (long s : wanted) {
        auto it = views.find(s);
        // A null view is stored too, so a section without one is not asked about again on each
        // scroll step.
        if (it == views.end()) it = views.emplace(s, makeSupplementary(s, header)).first;
        const ViewPtr& view = it->second;
        if (!view) continue;
        if (view->superview() != this) addSubview(view);
        double h = header ? layout_.headerHeight(s) : layout_.footerHeight(s);
        double y = header ? layout_.sectionTop(s) : layout_.footerTop(s);
        // Pins the header to the top of the view but not past its section's end. For a section
        // from 100 to 300 with a header of 22, pinTop 250 gives y = 250, while pinTop 290 gives
        // min(290, 278) = 278, so the next section pushes it out.
        if (floating) y = std::min(std::max(y, pinTop), layout_.sectionBottom(s) - h);
        view->setFrame(Rect(0, y, b.width(), h));
        // Rows tiled later must pass beneath the floating header.
        if (floating) bringSubviewToFront(view.get());
    }
}

void TableView::updateIndexStrip() {
    auto* ds = dataSource();
    auto titles = ds ? ds->sectionIndexTitles(*this) : std::vector<std::string>();
    if (titles.empty()) {
        if (index_) index_->removeFromSuperview();
        index_.reset();
        return;
    }
    if (!index_) {
        // The table owns the strip and the strip owns this callback; a strong reference here would
        // keep both alive for good.
        auto weak = weakSelf<TableView>();
        index_ = View::create<TableViewIndex>([weak](long i) {
            if (auto t = weak.lock()) t->scrollToSectionIndex(i);
        });
        addSubview(index_);
    }
    index_->setTitles(std::move(titles));
}

void TableView::scrollToSectionIndex(long index) {
    auto* ds = dataSource();
    if (!ds || !index_ || index < 0 || index >= static_cast<long>(index_->titles().size())) return;
    // The data source decides which section a title leads to, so there may be more or fewer titles
    // than sections. An answer out of range is ignored.
    long section = ds->sectionForSectionIndexTitle(*this, index_->titles()[index], index);
    if (section < 0 || section >= layout_.numberOfSections()) return;
    // The section's top is put just below the inset, but no further than the greatest offset, so a
    // short last section stops with the content's end at the bottom.
    double y = std::min(layout_.sectionTop(section) - contentInset().top, maximumOffset().y);
    setContentOffset({contentOffset().x, y}, false);
}

void TableView::layoutSubviews() {
    ensureLoaded();
    // After a change of width the visible cells and the table header and footer are placed again
    // with the heights already known; the delegate is not asked for them.
    if (contentSize().width != bounds().width()) {
        setContentSize({bounds().width(), layout_.contentHeight()});
        for (auto& [path, cell] : visible_.byPath()) placeCell(path, *cell);
        placeTableHeaderFooter();
    }
    tile();
}

void TableView::contentOffsetDidChange() {
    tile();
}

void TableView::drawContent(QPainter& painter) const {
    // A plain list without a footer view shows empty row lines below its last row.
    if (style_ != TableViewStyle::Plain || separatorStyle_ == TableViewCellSeparatorStyle::None ||
        tableFooter_ || rowHeight_ <= 0)
        return;
    Rect b = bounds();
    painter.save();
    painter.setPen(QPen(QColor::fromRgba(separatorColor_.argb32()), 0.5));
    // The first line ends an empty row just below the content: with content up to 100 and rows of
    // 44 the lines are at 144, 188 and so on. The pen is 0.5 wide, so drawing at y - 0.25 puts the
    // line's lower edge on y.
    for (double y = layout_.contentHeight() + rowHeight_; y < b.maxY(); y += rowHeight_) {
        if (y < b.minY()) continue;
        painter.drawLine(QPointF(separatorInset_.left, y - 0.25),
                         QPointF(b.width() - separatorInset_.right, y - 0.25));
    }
    painter.restore();
}

// Geometry ----------------------------------------------------------------------------------------

Rect TableView::rectForRow(const IndexPath& path) {
    ensureLoaded();
    // An unknown row gives an empty rectangle.
    if (!layout_.contains(path)) return Rect();
    return Rect(0, layout_.rowTop(path), bounds().width(), layout_.rowHeight(path));
}

Rect TableView::rectForSection(long section) {
    ensureLoaded();
    double top = layout_.sectionTop(section);
    return Rect(0, top, bounds().width(), layout_.sectionBottom(section) - top);
}

Rect TableView::rectForHeaderInSection(long section) {
    ensureLoaded();
    return Rect(0, layout_.sectionTop(section), bounds().width(), layout_.headerHeight(section));
}

Rect TableView::rectForFooterInSection(long section) {
    ensureLoaded();
    return Rect(0, layout_.footerTop(section), bounds().width(), layout_.footerHeight(section));
}

std::optional<IndexPath> TableView::indexPathForRowAtPoint(Point p) {
    ensureLoaded();
    // Only the height of the point counts, so a point beside the rows still finds one.
    return layout_.rowAt(p.y);
}

std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell* cell) const {
    return visible_.pathOf(cell);
}

TableViewCellPtr TableView::cellForRow(const IndexPath& path) const {
    // Null for a row that is out of view, even if it exists.
    return visible_.at(path);
}

std::vector<TableViewCellPtr> TableView::visibleCells() const {
    return visible_.cells();
}

std::vector<IndexPath> TableView::indexPathsForVisibleRows() const {
    return visible_.paths();
}

ViewPtr TableView::headerViewForSection(long section) const {
    auto it = headers_.find(section);
    return it == headers_.end() ? nullptr : it->second;
}

ViewPtr TableView::footerViewForSection(long section) const {
    auto it = footers_.find(section);
    return it == footers_.end() ? nullptr : it->second;
}

// Works out the offset that puts the row at the wanted place between the content insets, then
// clamps it, so rows near the ends may not reach that place.
void TableView::scrollToRow(const IndexPath& path, TableViewScrollPosition position, bool animated) {
    ensureLoaded();
    if (!layout_.contains(path)) {
        core::debugLog("TableView: no row " + path.description() + " to scroll to");
        return;
    }
    Rect r = rectForRow(path);
    Rect b = bounds();
    EdgeInsets in = contentInset();
    Point o = contentOffset();
    switch (position) {
        case TableViewScrollPosition::Top:
            o.y = r.minY() - in.top;
            break;
        case TableViewScrollPosition::Middle:
            o.y = r.midY() - b.height() / 2;
            break;
        case TableViewScrollPosition::Bottom:
            o.y = r.maxY() - b.height() + in.bottom;
            break;
        case TableViewScrollPosition::None:
            // Scrolls just as far as needed, or not at all. With a view of 400 at offset 100 and
            // no insets, a row from 520 to 564 ends below 500, so the offset becomes 564 - 400 =
            // 164.
            if (r.minY() < o.y + in.top)
                o.y = r.minY() - in.top;
            else if (r.maxY() > o.y + b.height() - in.bottom)
                o.y = r.maxY() - b.height() + in.bottom;
            break;
    }
    setContentOffset(clampedOffset(o, in), animated);
}

// Updates ---------------------------------------------------------------------------------------

void TableView::beginUpdates() {
    // Calls may be nested; the changes are applied when the outermost endUpdates() brings the
    // depth back to zero.
    ++updateDepth_;
}

void TableView::endUpdates() {
    // An endUpdates() without its beginUpdates() leaves the depth at zero, which queueUpdate()
    // relies on when it calls this for a single change.
    if (updateDepth_ > 0) --updateDepth_;
    if (updateDepth_ > 0 || pending_.empty()) return;
    // The batch is taken out of the queue first, so changes requested by callbacks during
    // applyUpdates() form a batch of their own.
    auto updates = std::move(pending_);
    pending_.clear();
    applyUpdates(updates);
}

void TableView::queueUpdate(PendingUpdate update) {
    // Nothing is shown yet: the first load reads the data as it is.
    if (!loaded_) return;
    pending_.push_back(std::move(update));
    // Outside beginUpdates() the change is a batch of one and is applied at once.
    if (updateDepth_ == 0) endUpdates();
}

void TableView::insertRows(const std::vector<IndexPath>& paths, TableViewRowAnimation animation) {
    queueUpdate({PendingUpdate::Kind::InsertRows, paths, {}, animation});
}
void TableView::deleteRows(const std::vector<IndexPath>& paths, TableViewRowAnimation animation) {
    queueUpdate({PendingUpdate::Kind::DeleteRows, paths, {}, animation});
}
void TableView::reloadRows(const std::vector<IndexPath>& paths, TableViewRowAnimation animation) {
    queueUpdate({PendingUpdate::Kind::ReloadRows, paths, {}, animation});
}
void TableView::insertSections(const std::vector<long>& sections, TableViewRowAnimation animation) {
    queueUpdate({PendingUpdate::Kind::InsertSections, {}, sections, animation});
}
void TableView::deleteSections(const std::vector<long>& sections, TableViewRowAnimation animation) {
    queueUpdate({PendingUpdate::Kind::DeleteSections, {}, sections, animation});
}
void TableView::reloadSections(const std::vector<long>& sections, TableViewRowAnimation animation) {
    queueUpdate({PendingUpdate::Kind::ReloadSections, {}, sections, animation});
}

// Applies a batch in one pass: collects the changes, checks them against the data source's new
// counts, moves or removes the visible cells, patches the layout and tiles the new rows. The data
// source must already hold the new data when this runs. If the numbers do not add up, it falls
// back on reloadData(), which loses the animation and the selection.
void TableView::applyUpdates(const std::vector<PendingUpdate>& updates) {
    using Kind = PendingUpdate::Kind;
    auto self = sharedSelf();
    auto* ds = dataSource();
    if (!ds) return reloadData();
    hideDeleteConfirmation();

    // Old positions that go (deleted or reloaded) and new positions that come.
    ListChanges changes;
    std::map<IndexPath, TableViewRowAnimation> outAnimation;
    std::map<long, TableViewRowAnimation> sectionOutAnimation;
    // One animation serves all that comes in: the last one in the batch, other than None, given
    // with an insertion or a reload.
    TableViewRowAnimation inAnimation = TableViewRowAnimation::None;
    long oldSectionCount = layout_.numberOfSections();
    bool valid = true;
    for (const auto& u : updates) {
        if (u.animation != TableViewRowAnimation::None &&
            (u.kind == Kind::InsertRows || u.kind == Kind::InsertSections || u.kind == Kind::ReloadRows ||
             u.kind == Kind::ReloadSections))
            inAnimation = u.animation;
        for (long s : u.sections) {
            if (u.kind == Kind::InsertSections) {
                changes.insertedSections.insert(s);
                continue;
            }
            if (s < 0 || s >= oldSectionCount)
                valid = false;
            else if (u.kind == Kind::DeleteSections)
                changes.deletedSections.insert(s);
            else
                changes.reloadedSections.insert(s);
            sectionOutAnimation[s] = u.animation;
        }
        for (const auto& p : u.paths) {
            if (u.kind == Kind::InsertRows)
                changes.insertedRows.insert(p);
            else if (!layout_.contains(p))
                valid = false;
            else if (u.kind == Kind::DeleteRows)
                changes.deletedRows.insert(p);
            else
                changes.reloadedRows.insert(p);
            if (u.kind != Kind::InsertRows) outAnimation[p] = u.animation;
        }
    }

    // Sections that come whole (inserted or reloaded) bring their rows with them; rows of
    // sections that go, go with them.
    long newSectionCount = std::max(0L, ds->numberOfSections(*this));
    std::set<long> wholeSections = changes.insertedSections;
    for (long o : changes.reloadedSections)
        if (auto n = changes.newSection(o)) wholeSections.insert(*n);
    // Without this such rows would be added twice, since sectionHeights() already reads the
    // section's full new row count.
    std::erase_if(changes.insertedRows,
                  [&](const IndexPath& p) { return wholeSections.count(p.section) > 0; });
    for (auto* rows : {&changes.deletedRows, &changes.reloadedRows})
        std::erase_if(*rows, [&](const IndexPath& p) {
            return changes.deletedSections.count(p.section) || changes.reloadedSections.count(p.section);
        });

    // The new counts checked against the old ones and the changes.
    valid = valid && newSectionCount == oldSectionCount - static_cast<long>(changes.deletedSections.size()) +
                                            static_cast<long>(changes.insertedSections.size());
    for (long s : changes.insertedSections) valid = valid && s >= 0 && s < newSectionCount;
    for (long o = 0; valid && o < oldSectionCount; ++o) {
        auto n = changes.newSection(o);
        // Deleted sections have no new count to check, and reloaded ones may change theirs freely.
        if (!n || changes.reloadedSections.count(o)) continue;
        long rows = std::max(0L, ds->numberOfRowsInSection(*this, *n));
        // A section of 5 rows with 2 deleted and 1 inserted must now have 4.
        valid = rows == layout_.numberOfRows(o) - changes.deletedRowsIn(o) + changes.insertedRowsIn(*n);
        for (auto it = changes.insertedRows.lower_bound({*n, 0});
             valid && it != changes.insertedRows.end() && it->section == *n; ++it)
            valid = it->row >= 0 && it->row < rows;
    }
    if (!valid) {
        core::debugLog("TableView: the row counts do not match the inserted and deleted rows; reloading");
        return reloadData();
    }

    // Cells of rows that stay move to their new rows; the others leave.
    visible_.follow(changes, [&](const IndexPath& path, const TableViewCellPtr& cell) {
        auto anim = outAnimation.count(path) ? outAnimation[path] : TableViewRowAnimation::Fade;
        // The animation of a section that goes overrides one given for a single row in it.
        if (auto it = sectionOutAnimation.find(path.section); it != sectionOutAnimation.end())
            anim = it->second;
        // Cells leaving through an update do not pass through recycle(), so the delegate is told
        // here.
        if (auto* d = tableDelegate()) d->didEndDisplayingCell(*this, *cell, path);
        animateOut(cell, anim);
    });
    // Selected rows that stay are renumbered.
    selected_ = changes.follow(selected_);
    // The views are kept by section number, which may have shifted, and titles may have changed;
    // tile() makes them again.
    for (auto* map : {&headers_, &footers_}) {
        for (auto& [s, v] : *map)
            if (v) v->removeFromSuperview();
        map->clear();
    }

    // Must wait until the check above has compared the old counts, and must come before the cells
    // are placed by the new positions.
    updateLayout(changes);
    bool animated = inAnimation != TableViewRowAnimation::None ||
                    std::any_of(updates.begin(), updates.end(), [](const PendingUpdate& u) {
                        return u.animation != TableViewRowAnimation::None;
                    });
    // Cells that stayed still have their old frames; setting the new ones inside the animation
    // makes them slide there.
    auto placeAll = [this] {
        for (auto& [path, cell] : visible_.byPath()) placeCell(path, *cell);
        placeTableHeaderFooter();
    };
    if (animated)
        ui::animate(kRowAnimationSeconds, placeAll);
    else
        placeAll();
    // A row that stayed may have become, or ceased to be, the last of its group, and its editing
    // style may differ at the new position.
    for (auto& [path, cell] : visible_.byPath()) configureCell(path, *cell);

    // New rows animate in as they are tiled.
    pendingInsertRows_ = changes.insertedRows;
    // A reloaded row gets a new cell, which comes in like an inserted one.
    for (const auto& p : changes.reloadedRows)
        if (auto n = changes.newPath(p)) pendingInsertRows_.insert(*n);
    pendingInsertSections_ = wholeSections;
    insertAnimation_ = inAnimation;
    tile();
    // Emptied at once, or rows scrolled into view later would animate too.
    pendingInsertRows_.clear();
    pendingInsertSections_.clear();
    updateIndexStrip();
}

// Edits layout_ in place to match the new data. With rows 0 to 4, deleting 1 and 3 and inserting 1
// erases 3, then 1, leaving the old 0, 2 and 4; the insertion then gives 0, new, 2, 4. Erasing 1
// first would have moved the old 3 to position 2.
void TableView::updateLayout(const ListChanges& changes) {
    // Deletions by the old positions, last first; then insertions by the new ones, first first.
    // Only the heights of rows that come or changed are asked for.
    for (auto it = changes.deletedRows.rbegin(); it != changes.deletedRows.rend(); ++it)
        layout_.eraseRow(*it);
    for (auto it = changes.deletedSections.rbegin(); it != changes.deletedSections.rend(); ++it)
        layout_.eraseSection(*it);
    for (long s : changes.insertedSections) layout_.insertSection(s, sectionHeights(s));
    // Runs after the deletions and insertions of sections, when the new numbers are valid in the
    // layout.
    for (long o : changes.reloadedSections)
        if (auto n = changes.newSection(o)) layout_.replaceSection(*n, sectionHeights(*n));
    for (const auto& p : changes.insertedRows) layout_.insertRow(p, heightOfRow(p));
    for (const auto& p : changes.reloadedRows)
        if (auto n = changes.newPath(p)) layout_.setRowHeight(*n, heightOfRow(*n));
    // Header and footer heights are asked for all sections, the unchanged ones included, as their
    // answers may depend on the section's number.
    for (long s = 0; s < layout_.numberOfSections(); ++s) {
        auto [header, footer] = headerFooterHeights(s);
        layout_.setHeaderFooter(s, header, footer);
    }
    layout_.setTableHeaderHeight(tableHeader_ ? tableHeader_->frame().height() : 0);
    layout_.setTableFooterHeight(tableFooter_ ? tableFooter_->frame().height() : 0);
    setContentSize({bounds().width(), layout_.contentHeight()});
}

// The cell has already left visible_, so here it is just a view on its way out; it joins the pool
// when the animation is over, and not before, or it could be handed to another row while still
// fading.
void TableView::animateOut(const TableViewCellPtr& cell, TableViewRowAnimation animation) {
    animation = effective(animation);
    cell->hideDeleteConfirmation();
    if (animation == TableViewRowAnimation::None) {
        cell->removeFromSuperview();
        pool_.enqueue(cell->reuseIdentifier(), cell);
        return;
    }
    // The animation holds the cell but not the table: if the table goes first, the cell is removed
    // and simply not pooled.
    auto weakTable = weakSelf<TableView>();
    double w = bounds().width();
    ui::animate(
        kRowAnimationSeconds,
        [cell, animation, w] {
            cell->setAlpha(0);
            if (animation == TableViewRowAnimation::Left) cell->setFrame(cell->frame().offsetBy(-w, 0));
            if (animation == TableViewRowAnimation::Right) cell->setFrame(cell->frame().offsetBy(w, 0));
        },
        [cell, weakTable](bool) {
            cell->removeFromSuperview();
            // Made opaque again before it is pooled, otherwise its next row would be invisible.
            cell->setAlpha(1);
            if (auto table = weakTable.lock()) table->pool_.enqueue(cell->reuseIdentifier(), cell);
        });
}

void TableView::animateIn(TableViewCell& cell, TableViewRowAnimation animation) {
    animation = effective(animation);
    if (animation == TableViewRowAnimation::None) return;
    // tile() has already placed the cell, so its present frame is where the animation ends. The
    // cell is then made transparent and, for Left and Right, moved aside by its own width.
    Rect final = cell.frame();
    cell.setAlpha(0);
    if (animation == TableViewRowAnimation::Left) cell.setFrame(final.offsetBy(-final.width(), 0));
    if (animation == TableViewRowAnimation::Right) cell.setFrame(final.offsetBy(final.width(), 0));
    ui::animate(kRowAnimationSeconds, [&cell, final] {
        cell.setAlpha(1);
        cell.setFrame(final);
    });
}

// Selection and editing ---------------------------------------------------------------------------

void TableView::setRowSelected(const IndexPath& path, bool selected) {
    // Keeps selected_ free of duplicates and passes the state on to the cell if the row is in
    // view; other rows get it from configureCell() later. The delegate is not told, that is up to
    // the caller.
    auto it = std::find(selected_.begin(), selected_.end(), path);
    if (selected && it == selected_.end()) selected_.push_back(path);
    if (!selected && it != selected_.end()) selected_.erase(it);
    if (auto cell = cellForRow(path)) cell->setSelected(selected, false);
}

// Selects from code, so the delegate is not called. No path clears the selection; with single
// selection the other rows are deselected first, even if the new path turns out not to exist.
void TableView::selectRow(const std::optional<IndexPath>& path, bool animated,
                          TableViewScrollPosition position) {
    ensureLoaded();
    bool multi = editing_ ? allowsMultipleEditing_ : allowsMultiple_;
    if (!path || !multi) {
        // Loops over a copy, because setRowSelected() erases from selected_.
        for (auto p : std::vector<IndexPath>(selected_))
            if (!path || p != *path) setRowSelected(p, false);
    }
    if (!path || !layout_.contains(*path)) return;
    setRowSelected(*path, true);
    if (position != TableViewScrollPosition::None) scrollToRow(*path, position, animated);
}

void TableView::deselectRow(const IndexPath& path, bool) {
    setRowSelected(path, false);
}

std::optional<IndexPath> TableView::indexPathForSelectedRow() const {
    if (selected_.empty()) return std::nullopt;
    // The topmost selected row, not the latest: selected_ is in the order of selection.
    return *std::min_element(selected_.begin(), selected_.end());
}

std::vector<IndexPath> TableView::indexPathsForSelectedRows() const {
    auto out = selected_;
    std::sort(out.begin(), out.end());
    return out;
}

// A finger's selection, with delegate calls. With multiple selection a tap toggles the row. With
// single selection the others are deselected and reported first; tapping the selected row again
// leaves it selected and reports didSelectRow() once more.
void TableView::tapRow(const IndexPath& path) {
    ensureLoaded();
    if (!layout_.contains(path)) return;
    // While a delete confirmation is open, a tap on a row just closes it and selects nothing.
    if (deleteRow_) {
        hideDeleteConfirmation();
        return;
    }
    bool multi = editing_ ? allowsMultipleEditing_ : allowsMultiple_;
    bool allowed = editing_ ? (allowsSelectionEditing_ || allowsMultipleEditing_) : allowsSelection_;
    if (!allowed) return;
    auto self = sharedSelf();
    if (multi && contains(selected_, path)) {
        setRowSelected(path, false);
        if (auto* d = tableDelegate()) d->didDeselectRow(*this, path);
        return;
    }
    if (!multi) {
        for (auto p : std::vector<IndexPath>(selected_)) {
            if (p == path) continue;
            setRowSelected(p, false);
            // The delegate is fetched anew for each call, as the callback before may have replaced
            // or released it.
            if (auto* d = tableDelegate()) d->didDeselectRow(*this, p);
        }
    }
    setRowSelected(path, true);
    if (auto* d = tableDelegate()) d->didSelectRow(*this, path);
}

bool TableView::canEdit(const IndexPath& path) {
    auto* ds = dataSource();
    return ds && layout_.contains(path) && ds->canEditRow(*this, path);
}

TableViewCellEditingStyle TableView::editingStyleFor(const IndexPath& path) {
    if (!canEdit(path)) return TableViewCellEditingStyle::None;
    auto* d = tableDelegate();
    // An editable row is deletable unless the delegate says otherwise.
    return d ? d->editingStyleForRow(*this, path).value_or(TableViewCellEditingStyle::Delete)
             : TableViewCellEditingStyle::Delete;
}

void TableView::setEditing(bool editing, bool animated) {
    ensureLoaded();
    hideDeleteConfirmation();
    if (editing_ == editing) return;
    editing_ = editing;
    // The selection does not carry over between the modes, whose selection settings differ. It is
    // cleared without delegate calls.
    for (auto p : std::vector<IndexPath>(selected_)) setRowSelected(p, false);
    auto apply = [this] {
        for (auto& [path, cell] : visible_.byPath()) {
            configureCell(path, *cell);
            // Laid out inside the animation block, so the shifts within the cell are animated as
            // well.
            cell->layoutIfNeeded();
        }
    };
    if (animated)
        ui::animate(kRowAnimationSeconds, apply);
    else
        apply();
}

// Opens the delete confirmation on a row; nothing is deleted until its button calls
// confirmDelete(). Returns false, leaving any open confirmation alone, if the row is not
// deletable, is out of view or the table is in multiple editing.
bool TableView::swipeToDelete(const IndexPath& path) {
    ensureLoaded();
    if (editing_ && allowsMultipleEditing_) return false;
    if (editingStyleFor(path) != TableViewCellEditingStyle::Delete) return false;
    auto cell = cellForRow(path);
    if (!cell) return false;
    // Closes another row's confirmation; it also resets deleteRow_, so the new row is stored after
    // it.
    hideDeleteConfirmation();
    deleteRow_ = path;
    auto* d = tableDelegate();
    std::string title =
        (d ? d->titleForDeleteConfirmationButton(*this, path) : std::nullopt).value_or("删除");
    // The table holds the cell and the cell holds the callback, so a strong reference would form a
    // cycle.
    auto weak = weakSelf<TableView>();
    cell->showDeleteConfirmation(title, [weak] {
        if (auto t = weak.lock()) t->confirmDelete();
    });
    return true;
}

// Opens the same confirmation as a swipe to the left on the row does.
bool TableView::secondaryClick(Point p) {
    const std::optional<IndexPath> path = indexPathForRowAtPoint(convertPointFrom(p, nullptr));
    return path && swipeToDelete(*path);
}

void TableView::hideDeleteConfirmation() {
    if (!deleteRow_) return;
    // The row may have scrolled out of view; then its cell was already cleaned by recycle() and
    // just the path is left to forget.
    if (auto cell = cellForRow(*deleteRow_)) cell->hideDeleteConfirmation();
    deleteRow_.reset();
}

bool TableView::confirmDelete() {
    if (!deleteRow_) return false;
    // Copied, because hideDeleteConfirmation() resets deleteRow_.
    IndexPath path = *deleteRow_;
    hideDeleteConfirmation();
    auto self = sharedSelf();
    // The table removes no row itself: the data source is to change its data and then call
    // deleteRows() or reload.
    if (auto* ds = dataSource()) ds->commitEditingStyle(*this, TableViewCellEditingStyle::Delete, path);
    return true;
}

void TableView::dragDidBegin() {
    swipeHandled_ = false;
}

// Accepts what the scroll view accepts and, beyond that, mainly sideways drags with a use: any
// while a confirmation is open, otherwise one to the left that starts on a deletable row.
bool TableView::shouldBeginDrag(Point translation) const {
    if (ScrollView::shouldBeginDrag(translation)) return true;
    if (std::abs(translation.x) <= std::abs(translation.y)) return false;
    if (deleteRow_) return true;
    auto path = layout_.rowAt(dragOrigin().y);
    // The data source and delegate take a non-const table, so asking for the editing style needs
    // the cast.
    auto* self = const_cast<TableView*>(this);
    return translation.x < 0 && path && !(editing_ && allowsMultipleEditing_) &&
           self->editingStyleFor(*path) == TableViewCellEditingStyle::Delete;
}

// Decides at each step whether the drag scrolls. To the left it opens the confirmation, to the
// right it closes an open one; any other movement closes it and scrolls.
bool TableView::shouldScrollForDrag(Point translation) {
    // Once a drag has opened or closed a confirmation, the rest of it is ignored until
    // dragDidBegin() resets the flag.
    if (swipeHandled_) return false;
    if (std::abs(translation.x) > std::abs(translation.y)) {
        if (translation.x < 0) {
            auto path = layout_.rowAt(dragOrigin().y);
            if (path && swipeToDelete(*path)) {
                swipeHandled_ = true;
                return false;
            }
        }
        if (deleteRow_ && translation.x > 0) {
            hideDeleteConfirmation();
            swipeHandled_ = true;
            return false;
        }
    }
    hideDeleteConfirmation();
    return true;
}

// Only table cells have this table as their host.
void TableView::cellTouchBegan(ListCell& listCell) {
    auto& cell = static_cast<TableViewCell&>(listCell);
    auto path = indexPathForCell(&cell);
    // Remembered even if the row is not highlighted, since cellTouchEnded() compares it with the
    // row where the touch ends.
    touchedRow_ = path;
    if (!path || deleteRow_) return;
    bool allowed = editing_ ? (allowsSelectionEditing_ || allowsMultipleEditing_) : allowsSelection_;
    auto* d = tableDelegate();
    if (allowed && (!d || d->shouldHighlightRow(*this, *path))) cell.setHighlighted(true, false);
}

// Follows the same conditions as the highlight in cellTouchBegan(); keep the two in step.
bool TableView::cellTakesTaps(ListCell& listCell) {
    auto path = indexPathForCell(&static_cast<TableViewCell&>(listCell));
    if (!path || deleteRow_) return false;
    const bool allowed = editing_ ? (allowsSelectionEditing_ || allowsMultipleEditing_) : allowsSelection_;
    auto* d = tableDelegate();
    return allowed && (!d || d->shouldHighlightRow(*this, *path));
}

void TableView::cellTouchEnded(ListCell& listCell) {
    auto& cell = static_cast<TableViewCell&>(listCell);
    auto path = indexPathForCell(&cell);
    cell.setHighlighted(false, false);
    // An update during the touch may have moved the cell to another row or out of the table; such
    // a touch is not a tap.
    bool same = path && touchedRow_ == path;
    touchedRow_.reset();
    if (same) tapRow(*path);
}

void TableView::cellTouchCancelled(ListCell& listCell) {
    auto& cell = static_cast<TableViewCell&>(listCell);
    cell.setHighlighted(false, false);
    touchedRow_.reset();
}

void TableView::cellEditControlTapped(ListCell& cell) {
    auto path = indexPathForCell(static_cast<TableViewCell*>(&cell));
    if (!path) return;
    switch (editingStyleFor(*path)) {
        // Deleting goes through the confirmation first, while inserting is committed at once.
        case TableViewCellEditingStyle::Delete:
            swipeToDelete(*path);
            break;
        case TableViewCellEditingStyle::Insert:
            if (auto* ds = dataSource())
                ds->commitEditingStyle(*this, TableViewCellEditingStyle::Insert, *path);
            break;
        default:
            break;
    }
}

}  // namespace ui
