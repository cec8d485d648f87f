#pragma once

#include <memory>
#include <string>

#include "platform/ui/controls/ImageView.h"
#include "platform/ui/lists/collection/CollectionView.h"
#include "platform/ui/lists/collection/CollectionViewCell.h"
#include "src/posts/community/market/MarketListViewController.h"

// A category's tile: its picture over the whole tile.
class marketClassifyCell : public ui::CollectionViewCell {
  public:
    static constexpr const char* kIdentifier = "marketClassifyCell";
    std::string className() const override { return "marketClassifyCell"; }
    // Known to collection views by its class name.
    static void registerClass();
    ui::ImageView& image() const { return *image_; }

  protected:
    void didCreate() override;

  private:
    std::shared_ptr<ui::ImageView> image_;
};

// "分类": the fixed categories on the left (a tap only marks one), and on the right one tile per
// category that opens the goods list.
class marketClassifyViewController : public MarketListViewController,
                                     public ui::CollectionViewDataSource,
                                     public ui::CollectionViewDelegate {
  public:
    static constexpr const char* kItemIdentifier = marketClassifyCell::kIdentifier;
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
