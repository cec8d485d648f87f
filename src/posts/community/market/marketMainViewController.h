#pragma once

#include <memory>
#include <string>

#include "platform/ui/lists/collection/CollectionView.h"
#include "src/common/views/PublicAdScrollView.h"
#include "src/posts/community/market/MarketListViewController.h"

// "商城首页": a grid that would show the market's goods and a carousel offered as its header.
// This edition sells nothing: the one request it sends (the forum list, signed in only)
// fills no item, and the layout gives the header no room.
class marketMainViewController : public MarketListViewController,
                                 public ui::CollectionViewDataSource,
                                 public ui::CollectionViewDelegate,
                                 public PublicAdScrollViewDelegate {
  public:
    static constexpr const char* kCellClass = "albumListCell";
    static constexpr const char* kItemIdentifier = "marketMainViewController";

    std::string className() const override { return "marketMainViewController"; }
    void viewDidLoad() override;

    long numberOfItemsInSection(ui::CollectionView&, long) override;
    ui::CollectionViewCellPtr cellForItem(ui::CollectionView& grid, const ui::IndexPath& path) override;
    ui::ViewPtr viewForSupplementaryElement(ui::CollectionView&, const std::string& kind,
                                            const ui::IndexPath&) override;
    std::optional<ui::Size> sizeForItem(ui::CollectionView& grid, const ui::IndexPath&) override;
    void didSelectItem(ui::CollectionView&, const ui::IndexPath&) override;

    void publicAdScrollView(PublicAdScrollView& view, const core::Value& advert) override;

    ui::CollectionView& grid() const { return static_cast<ui::CollectionView&>(*_viewCollection); }

  private:
    std::shared_ptr<PublicAdScrollView> _adScrollView;
};
