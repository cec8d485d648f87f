#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/base/IndexPath.h"
#include "platform/ui/lists/ListCellHost.h"
#include "platform/ui/lists/ScrollView.h"
#include "platform/ui/lists/TableViewReusePool.h"
#include "platform/ui/lists/VisibleCells.h"
#include "platform/ui/lists/table/TableViewCell.h"
#include "platform/ui/lists/table/TableViewDataSource.h"
#include "platform/ui/lists/table/TableViewDelegate.h"
#include "platform/ui/lists/table/TableViewLayout.h"

namespace ui {

class TableViewIndex;

enum class TableViewStyle { Plain, Grouped };
enum class TableViewRowAnimation { Fade, Right, Left, Top, Bottom, None, Middle, Automatic };
enum class TableViewScrollPosition { None, Top, Middle, Bottom };
enum class TableViewCellSeparatorStyle { None, SingleLine };

// A list of rows in sections, plain (section headers stay at the top while their section
// scrolls) or grouped. Only the rows in view have cells: a row that leaves the view gives its
// cell back to the reuse queue of its identifier, and the data source is asked for cells of the
// rows that come into view, so a list of any length keeps a bounded number of cells.
class TableView : public ScrollView, public ListCellHost {
  public:
    explicit TableView(Rect frame = {}, TableViewStyle style = TableViewStyle::Plain);
    ~TableView() override;

    std::string className() const override { return "TableView"; }
    TableViewStyle style() const { return style_; }

    TableViewDataSource* dataSource() const { return dataSource_.get(); }
    void setDataSource(TableViewDataSource* dataSource);
    TableViewDelegate* tableDelegate() const { return delegate_.get(); }
    // Also the scroll view's delegate.
    void setDelegate(TableViewDelegate* delegate);

    double rowHeight() const { return rowHeight_; }
    void setRowHeight(double h);
    double sectionHeaderHeight() const { return headerHeight_; }
    void setSectionHeaderHeight(double h);
    double sectionFooterHeight() const { return footerHeight_; }
    void setSectionFooterHeight(double h);
    void setEstimatedRowHeight(double) {}

    TableViewCellSeparatorStyle separatorStyle() const { return separatorStyle_; }
    void setSeparatorStyle(TableViewCellSeparatorStyle style);
    Color separatorColor() const { return separatorColor_; }
    void setSeparatorColor(Color color);
    EdgeInsets separatorInset() const { return separatorInset_; }
    void setSeparatorInset(EdgeInsets inset);
    EdgeInsets layoutMargins() const { return layoutMargins_; }
    void setLayoutMargins(EdgeInsets margins) { layoutMargins_ = margins; }

    // Views above the first section and below the last; their heights are their frames'.
    const ViewPtr& tableHeaderView() const { return tableHeader_; }
    void setTableHeaderView(ViewPtr view);
    const ViewPtr& tableFooterView() const { return tableFooter_; }
    void setTableFooterView(ViewPtr view);
    const ViewPtr& backgroundView() const { return backgroundView_; }
    void setBackgroundView(ViewPtr view);

    // Reuse. A registered factory makes cells when the queue of its identifier is empty.
    using CellFactory = std::function<TableViewCellPtr(const std::string& reuseIdentifier)>;
    void registerCell(const std::string& identifier, CellFactory factory);
    // A queued cell of the identifier, a new one from a registered factory, or null.
    TableViewCellPtr dequeueReusableCell(const std::string& identifier);
    // As above; with a registered factory never null (without one: a default-style cell).
    TableViewCellPtr dequeueReusableCell(const std::string& identifier, const IndexPath& indexPath);

    // Data.
    void reloadData();
    long numberOfSections();
    long numberOfRowsInSection(long section);
    void beginUpdates();
    void endUpdates();
    void insertRows(const std::vector<IndexPath>& paths, TableViewRowAnimation animation);
    void deleteRows(const std::vector<IndexPath>& paths, TableViewRowAnimation animation);
    void reloadRows(const std::vector<IndexPath>& paths, TableViewRowAnimation animation);
    void insertSections(const std::vector<long>& sections, TableViewRowAnimation animation);
    void deleteSections(const std::vector<long>& sections, TableViewRowAnimation animation);
    void reloadSections(const std::vector<long>& sections, TableViewRowAnimation animation);

    // Geometry, in the table's content coordinates.
    Rect rectForRow(const IndexPath& path);
    Rect rectForSection(long section);
    Rect rectForHeaderInSection(long section);
    Rect rectForFooterInSection(long section);
    std::optional<IndexPath> indexPathForRowAtPoint(Point p);
    std::optional<IndexPath> indexPathForCell(const TableViewCell* cell) const;
    // The cell of a visible row, else null.
    TableViewCellPtr cellForRow(const IndexPath& path) const;
    std::vector<TableViewCellPtr> visibleCells() const;
    std::vector<IndexPath> indexPathsForVisibleRows() const;
    // The view shown for a section's header or footer while it is in view.
    ViewPtr headerViewForSection(long section) const;
    ViewPtr footerViewForSection(long section) const;
    void scrollToRow(const IndexPath& path, TableViewScrollPosition position, bool animated);

    // Selection.
    bool allowsSelection() const { return allowsSelection_; }
    void setAllowsSelection(bool v) { allowsSelection_ = v; }
    bool allowsMultipleSelection() const { return allowsMultiple_; }
    void setAllowsMultipleSelection(bool v) { allowsMultiple_ = v; }
    bool allowsSelectionDuringEditing() const { return allowsSelectionEditing_; }
    void setAllowsSelectionDuringEditing(bool v) { allowsSelectionEditing_ = v; }
    bool allowsMultipleSelectionDuringEditing() const { return allowsMultipleEditing_; }
    void setAllowsMultipleSelectionDuringEditing(bool v) { allowsMultipleEditing_ = v; }
    // From code: no delegate calls, as on the phone.
    void selectRow(const std::optional<IndexPath>& path, bool animated, TableViewScrollPosition position);
    void deselectRow(const IndexPath& path, bool animated);
    std::optional<IndexPath> indexPathForSelectedRow() const;
    std::vector<IndexPath> indexPathsForSelectedRows() const;

    // Editing: the edit controls (delete or, with multiple selection, check marks).
    bool isEditing() const { return editing_; }
    void setEditing(bool editing, bool animated);

    // What a finger does, also for tests and the automation driver: a tap on a row (highlight,
    // selection and the delegate's didSelectRow), a swipe that reveals the delete button, and
    // a tap on that button (the data source's commit).
    void tapRow(const IndexPath& path);
    bool swipeToDelete(const IndexPath& path);
    void hideDeleteConfirmation();
    std::optional<IndexPath> deleteConfirmationRow() const { return deleteRow_; }
    bool confirmDelete();
    // A right-click on a row that deletes by a swipe shows its delete button, as the swipe does.
    bool secondaryClick(Point p) override;

    // The index strip; a tap on a title scrolls to its section.
    void scrollToSectionIndex(long index);
    TableViewIndex* sectionIndexView() const { return index_.get(); }

    void layoutSubviews() override;
    void drawContent(QPainter& painter) const override;

  protected:
    void contentOffsetDidChange() override;
    // Besides the scroll view's axes: a sideways drag that swipes a row to delete, or closes a
    // row's delete button.
    bool shouldBeginDrag(Point translation) const override;
    bool shouldScrollForDrag(Point translation) override;
    void dragDidBegin() override;

  private:
    struct PendingUpdate;

    void ensureLoaded();
    void rebuildLayout();
    double heightOfRow(const IndexPath& path);
    std::pair<double, double> headerFooterHeights(long section);
    TableViewLayout::SectionHeights sectionHeights(long section);
    void updateLayout(const ListChanges& changes);
    void tile();
    void placeCell(const IndexPath& path, TableViewCell& cell);
    void configureCell(const IndexPath& path, TableViewCell& cell);
    TableViewCellPtr requestCell(const IndexPath& path);
    void recycle(const IndexPath& path, const TableViewCellPtr& cell);
    void tileSupplementary(bool header);
    ViewPtr makeSupplementary(long section, bool header);
    void placeTableHeaderFooter();
    void updateIndexStrip();
    void applyUpdates(const std::vector<PendingUpdate>& updates);
    void animateOut(const TableViewCellPtr& cell, TableViewRowAnimation animation);
    void animateIn(TableViewCell& cell, TableViewRowAnimation animation);
    void queueUpdate(PendingUpdate update);
    TableViewCellEditingStyle editingStyleFor(const IndexPath& path);
    bool canEdit(const IndexPath& path);
    void setRowSelected(const IndexPath& path, bool selected);
    // From the cells' touches.
    void cellTouchBegan(ListCell& cell) override;
    void cellTouchEnded(ListCell& cell) override;
    void cellTouchCancelled(ListCell& cell) override;
    void cellEditControlTapped(ListCell& cell) override;
    bool cellTakesTaps(ListCell& cell) override;

    TableViewStyle style_;
    WeakDelegate<TableViewDataSource> dataSource_;
    WeakDelegate<TableViewDelegate> delegate_;
    double rowHeight_ = 44;
    double headerHeight_;
    double footerHeight_;
    TableViewCellSeparatorStyle separatorStyle_ = TableViewCellSeparatorStyle::SingleLine;
    Color separatorColor_ = Color::rgb255(200, 199, 204);
    EdgeInsets separatorInset_{0, 15, 0, 0};
    EdgeInsets layoutMargins_{8, 15, 8, 15};
    ViewPtr tableHeader_, tableFooter_, backgroundView_;
    std::shared_ptr<TableViewIndex> index_;

    TableViewLayout layout_;
    bool loaded_ = false;
    bool tiling_ = false;
    VisibleCells<TableViewCell> visible_;
    std::map<long, ViewPtr> headers_, footers_;
    TableViewReusePool<TableViewCell> pool_;
    std::map<std::string, CellFactory> factories_;
    std::vector<IndexPath> selected_;
    // Rows that come in with the last batch of changes, animated as they are tiled.
    std::set<IndexPath> pendingInsertRows_;
    std::set<long> pendingInsertSections_;
    TableViewRowAnimation insertAnimation_ = TableViewRowAnimation::None;

    bool allowsSelection_ = true;
    bool allowsMultiple_ = false;
    bool allowsSelectionEditing_ = false;
    bool allowsMultipleEditing_ = false;
    bool editing_ = false;
    std::optional<IndexPath> deleteRow_;
    bool swipeHandled_ = false;
    std::optional<IndexPath> touchedRow_;

    int updateDepth_ = 0;
    std::vector<PendingUpdate> pending_;
};

using TableViewPtr = std::shared_ptr<TableView>;

}  // namespace ui
