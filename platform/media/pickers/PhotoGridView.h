#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/media/pickers/PhotoLibrary.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/lists/collection/CollectionView.h"

namespace media {

// One item of the photo grid: the thumbnail, a movie's length, and the pick tick with its
// order number.
class PhotoGridCell : public ui::CollectionViewCell {
  public:
    std::string className() const override { return "PhotoGridCell"; }
    // order: the item's place among the picked (1 on), 0 when not picked; ticks off for a
    // picker that picks with one tap.
    void show(const PhotoAsset& asset, int order, bool ticks);
    void prepareForReuse() override;
    void layoutSubviews() override;
    // The file's name, as the automation driver picks a photo by it.
    std::string automationText() const override { return name_; }

    ui::ImageView& thumbnail() { return *thumbnail_; }
    ui::View& tick() { return *tick_; }
    ui::Label& lengthLabel() { return *length_; }
    int order() const { return order_; }
    const std::string& path() const { return path_; }

  protected:
    void didCreate() override;

  private:
    std::shared_ptr<ui::ImageView> thumbnail_;
    std::shared_ptr<ui::View> movieBar_;
    std::shared_ptr<ui::Label> length_;
    std::shared_ptr<ui::View> tick_;
    std::string path_;
    std::string name_;
    long movieTicket_ = 0;
    int order_ = 0;
};

// The photo library as a grid, four to a row, newest first, each thumbnail decoded off the
// main thread at the size it is shown. An empty library says where photos come from.
class PhotoGridView : public ui::View,
                      public ui::CollectionViewDataSource,
                      public ui::CollectionViewDelegate {
  public:
    static constexpr int kColumns = 4;
    static constexpr double kSpacing = 2;

    using ui::View::View;
    std::string className() const override { return "PhotoGridView"; }

    void setAssets(std::vector<PhotoAsset> assets);
    const std::vector<PhotoAsset>& assets() const { return assets_; }
    // Told of a tap on an item.
    std::function<void(std::size_t)> onTap;
    // The item's place among the picked (1 on), 0 when not picked.
    std::function<int(std::size_t)> orderOf;
    void setShowsTicks(bool shows) { ticks_ = shows; }
    // What the empty grid says.
    void setEmptyText(const std::string& title, const std::string& detail);
    // The items' ticks and numbers again.
    void refreshTicks();

    ui::CollectionView& collectionView() { return *grid_; }
    ui::View& emptyView() { return *empty_; }
    PhotoGridCell* cellAt(std::size_t index) const;
    // What a tap on the item does (tests and the automation driver).
    void tapItem(std::size_t index);

    // Rows are always whole (blank items end the last one), so a short last row keeps to the
    // left as a photo grid should, rather than being spread over the width.
    long numberOfItemsInSection(ui::CollectionView&, long) override;
    ui::CollectionViewCellPtr cellForItem(ui::CollectionView& grid, const ui::IndexPath& path) override;
    bool shouldSelectItem(ui::CollectionView& grid, const ui::IndexPath& path) override;
    void didSelectItem(ui::CollectionView& grid, const ui::IndexPath& path) override;
    void layoutSubviews() override;

  protected:
    void didCreate() override;

  private:
    std::shared_ptr<ui::CollectionView> grid_;
    std::shared_ptr<ui::View> empty_;
    std::shared_ptr<ui::Label> emptyTitle_, emptyDetail_;
    std::vector<PhotoAsset> assets_;
    bool ticks_ = true;
    double laidOutWidth_ = -1;
};

}  // namespace media
