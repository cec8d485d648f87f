#pragma once

#include <memory>
#include <string>

#include "platform/ui/controls/Label.h"
#include "platform/ui/lists/collection/CollectionView.h"
#include "src/common/controllers/BasicViewController.h"
#include "src/common/teachcommon/viewcontrollers/class/albums/PRO_AlbumManagerViewDelegate.h"

// The albums of a class ("相册", read-only) or the user's time albums ("时光相册", with the create
// and manage drop-down), three to a row with cover, name and count, and date. The opener sets
// `ID` (the class id) and, for time albums, isTimeAlbumList. Every appearance asks "getalbumlist"
// again, which is how created, changed and deleted albums show. An album opens its photos, or in
// manage mode the album editor.
class albumListViewController : public BasicViewController,
                                public ui::CollectionViewDataSource,
                                public ui::CollectionViewDelegate,
                                public PRO_AlbumManagerViewDelegate {
  public:
    static constexpr long kEmptyLabelTag = 409;

    std::string className() const override { return "albumListViewController"; }
    // Available to ScreenRegistry under its class name ("ID", "isTimeAlbumList").
    static void registerScreen();

    bool isTimeAlbumList = false;
    void setID(const std::string& classId) { ID = classId; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void getdata() override;
    // The create and manage drop-down.
    void rightBtnClicked(ui::Button* sender) override;
    void touchedByInedx(long index) override;

    long numberOfItemsInSection(ui::CollectionView&, long) override;
    ui::CollectionViewCellPtr cellForItem(ui::CollectionView& grid, const ui::IndexPath& path) override;
    std::optional<ui::Size> sizeForItem(ui::CollectionView& grid, const ui::IndexPath&) override;
    void didSelectItem(ui::CollectionView& grid, const ui::IndexPath& path) override;

    // For tests and the automation driver.
    const core::Value& albums() const { return _arrayData; }
    ui::CollectionView& grid() const { return *grid_; }
    ui::Label& emptyLabel() const { return *labelNoData_; }
    bool isEditMode() const { return bEditMode_; }

  private:
    std::shared_ptr<ui::CollectionView> grid_;
    std::shared_ptr<ui::Label> labelNoData_;
    bool bEditMode_ = false;
};
