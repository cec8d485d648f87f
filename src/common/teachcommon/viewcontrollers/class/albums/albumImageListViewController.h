#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/media/pickers/PhotoPickerController.h"
#include "platform/ui/lists/collection/CollectionView.h"
#include "src/common/controllers/BasicViewController.h"
#include "src/common/teachcommon/viewcontrollers/class/home/PRO_ClassSelected.h"

// The photos of an album as a grid of squares, three to a row, all in one request; a photo
// opens in the image viewer among those on screen; the menu saves the photos on screen into the
// photo library. No screen of this edition opens it.
class albumImageListViewController : public BasicViewController,
                                     public ui::CollectionViewDataSource,
                                     public ui::CollectionViewDelegate,
                                     public PRO_ClassSelected,
                                     public media::PhotoPickerControllerDelegate {
  public:
    static constexpr const char* kCellIdentifier = "albumImageCell";

    std::string className() const override { return "albumImageListViewController"; }

    // Set: no menu button.
    bool isSelectCover = false;
    std::string defaultImageUrl;

    void viewDidLoad() override;
    void getdata() override;
    void rightBtnClicked(ui::Button* sender) override;
    void selectdAtIndex(long index) override;
    // Straight to the multi-photo picker; the pictures go into the album.
    void add();
    void didFinishPickingItems(media::PhotoPickerController& picker,
                               const std::vector<media::PickedMedia>& items) override;
    void clickedButtonAtIndex(ui::AlertView& alert, long index) override;

    long numberOfItemsInSection(ui::CollectionView&, long) override;
    ui::CollectionViewCellPtr cellForItem(ui::CollectionView& grid, const ui::IndexPath& path) override;
    std::optional<ui::Size> sizeForItem(ui::CollectionView& grid, const ui::IndexPath&) override;
    void didSelectItem(ui::CollectionView& grid, const ui::IndexPath& path) override;

    // For tests and the benchmark.
    ui::CollectionView& grid() const { return *grid_; }
    const core::Value& photos() const { return _arrayData; }

  private:
    // The photo views of the items on screen, in order.
    std::vector<ui::ViewPtr> photosOnScreen() const;

    std::shared_ptr<ui::CollectionView> grid_;
    bool bEdit_ = false;
    long nSelectRow_ = -1;
};
