#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/lists/ListCellHost.h"
#include "platform/ui/lists/ScrollView.h"
#include "platform/ui/lists/TableViewReusePool.h"
#include "platform/ui/lists/VisibleCells.h"
#include "platform/ui/lists/collection/CollectionViewCell.h"
#include "platform/ui/lists/collection/CollectionViewDataSource.h"
#include "platform/ui/lists/collection/CollectionViewDelegate.h"
#include "platform/ui/lists/collection/CollectionViewFlowLayout.h"

namespace ui {

// A grid of items laid out by a flow layout, scrolling vertically. As with tables, only the
// items in view have cells; the others' cells wait in the reuse queue of their identifier.
// Cells come from classes registered by class name (CollectionViewCellRegistry) or from
// factories.
class CollectionView : public ScrollView, public ListCellHost {
  public:
    static constexpr const char* kElementKindSectionHeader = "CollectionElementKindSectionHeader";
    static constexpr const char* kElementKindSectionFooter = "CollectionElementKindSectionFooter";

    explicit CollectionView(Rect frame = {}, std::shared_ptr<CollectionViewFlowLayout> layout = nullptr);
    ~CollectionView() override;
    std::string className() const override { return "CollectionView"; }

    CollectionViewFlowLayout& collectionViewLayout() { return *layout_; }
    void setCollectionViewLayout(std::shared_ptr<CollectionViewFlowLayout> layout);

    CollectionViewDataSource* dataSource() const { return dataSource_.get(); }
    void setDataSource(CollectionViewDataSource* dataSource) { dataSource_.reset(dataSource); }
    CollectionViewDelegate* collectionDelegate() const { return delegate_.get(); }
    void setDelegate(CollectionViewDelegate* delegate);

    // Cells of the class with that name (see CollectionViewCellRegistry) under the identifier;
    // false when no class has the name.
    bool registerClass(const std::string& className, const std::string& identifier);
    void registerCell(const std::string& identifier, std::function<CollectionViewCellPtr()> factory);
    // A queued cell or a new one of the registered class; without a registration, a plain cell.
    CollectionViewCellPtr dequeueReusableCell(const std::string& identifier, const IndexPath& path);

    void reloadData();
    void reloadItems(const std::vector<IndexPath>& paths);
    // Items the data source gained or lost: only their sizes are asked for, the cells of the
    // others stay and move. Counts that do not add up reload everything.
    void insertItems(const std::vector<IndexPath>& paths);
    void deleteItems(const std::vector<IndexPath>& paths);
    long numberOfSections();
    long numberOfItemsInSection(long section);

    CollectionViewCellPtr cellForItem(const IndexPath& path) const;
    std::vector<CollectionViewCellPtr> visibleCells() const;
    std::vector<IndexPath> indexPathsForVisibleItems() const;
    std::optional<IndexPath> indexPathForCell(const CollectionViewCell* cell) const;
    std::optional<IndexPath> indexPathForItemAtPoint(Point p);
    Rect frameForItem(const IndexPath& path);
    ViewPtr supplementaryView(const std::string& kind, long section) const;
    void scrollToItem(const IndexPath& path, bool animated);

    bool allowsSelection() const { return allowsSelection_; }
    void setAllowsSelection(bool v) { allowsSelection_ = v; }
    bool allowsMultipleSelection() const { return allowsMultiple_; }
    void setAllowsMultipleSelection(bool v) { allowsMultiple_ = v; }
    // From code: no delegate calls.
    void selectItem(const IndexPath& path, bool animated);
    void deselectItem(const IndexPath& path, bool animated);
    std::vector<IndexPath> indexPathsForSelectedItems() const;
    // A finger's tap on an item (also for tests and the automation driver).
    void tapItem(const IndexPath& path);

    void layoutSubviews() override;

  protected:
    void contentOffsetDidChange() override;

  private:
    void ensureLoaded();
    void prepareLayout();
    void tile();
    void tileSupplementary();
    void recycle(const CollectionViewCellPtr& cell);
    Size itemSize(const IndexPath& path);
    void applyChanges(const ListChanges& changes);
    void setItemSelected(const IndexPath& path, bool selected);
    // From the cells' touches.
    void cellTouchBegan(ListCell& cell) override;
    void cellTouchEnded(ListCell& cell) override;
    void cellTouchCancelled(ListCell& cell) override;
    void cellEditControlTapped(ListCell&) override {}
    bool cellTakesTaps(ListCell& cell) override;

    std::shared_ptr<CollectionViewFlowLayout> layout_;
    WeakDelegate<CollectionViewDataSource> dataSource_;
    WeakDelegate<CollectionViewDelegate> delegate_;
    std::map<std::string, std::function<CollectionViewCellPtr()>> factories_;
    TableViewReusePool<CollectionViewCell> pool_;
    VisibleCells<CollectionViewCell> visible_;
    std::map<std::pair<bool, long>, ViewPtr> supplementary_;  // (footer?, section)
    std::vector<IndexPath> selected_;
    std::optional<IndexPath> touched_;
    bool loaded_ = false;
    bool tiling_ = false;
    bool allowsSelection_ = true;
    bool allowsMultiple_ = false;
};

using CollectionViewPtr = std::shared_ptr<CollectionView>;

}  // namespace ui
