#pragma once

#include <memory>
#include <string>

#include "platform/ui/lists/collection/CollectionView.h"
#include "src/posts/community/market/MarketListViewController.h"

// "分类": the fixed categories on the left (a tap only marks one), and on the right one tile per
// category that opens the goods list.
class marketClassifyViewController : public MarketListViewController,
                                     public ui::CollectionViewDataSource,
                                     public ui::CollectionViewDelegate {
  public:
    static constexpr const char* kItemIdentifier = "UICollectionViewCell";
    static constexpr long kImageTag = 6553;
    static constexpr double kCategoryWidth = 110;

    std::string className() const override { return "marketClassifyViewController"; }
    void viewDidLoad() override;

    void didSelectRow(ui::TableView& table, const ui::IndexPath& path) override;

    long numberOfItemsInSection(ui::CollectionView&, long) override;
    ui::CollectionViewCellPtr cellForItem(ui::CollectionView& grid, const ui::IndexPath& path) override;
    void didSelectItem(ui::CollectionView& grid, const ui::IndexPath& path) override;

    ui::CollectionView& grid() const { return *_viewCollect; }
    long classifyIndex() const { return _nClassifyIndex; }

  private:
    std::shared_ptr<ui::CollectionView> _viewCollect;
    long _nClassifyIndex = 0;
};
