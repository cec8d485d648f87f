#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/media/pickers/PhotoPickerController.h"
#include "src/common/controllers/BasicViewController.h"
#include "src/common/teachcommon/viewcontrollers/class/home/PRO_ClassSelected.h"

class albumImageListTableViewCell;

// The photos of an album, a row each with thumbnail, date and description, page by page with
// pull-down refresh and pull-up paging; a photo opens full screen. The menu of the right
// button uploads photos (time albums) and turns on edit mode for one operation: in a time album
// a photo is deleted or its description edited, in a class album it is copied into the user's
// time album. An album without photos shows the empty state with "上传图片".
class albumImageListViewController1 : public BasicViewController,
                                      public ui::TableViewDataSource,
                                      public PRO_ClassSelected,
                                      public media::PhotoPickerControllerDelegate {
  public:
    static constexpr long kUploadSheetTag = 1000;

    std::string className() const override { return "albumImageListViewController1"; }

    // The album's name; "相册" when not set.
    std::optional<std::string> viewTitle;
    bool isTimeAlbumList = false;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void getdata() override;
    void rightBtnClicked(ui::Button* sender) override;
    void selectdAtIndex(long index) override;
    // Uploading: the sheet, the multi-photo picker, and the pictures' sending.
    void add();
    void showPicker();
    void showEmptyPrompt();
    void udateImage(const std::vector<std::string>& jpegs);

    void clickedButtonAtIndex(ui::ActionSheet& sheet, long index) override;
    void clickedButtonAtIndex(ui::AlertView& alert, long index) override;
    void didFinishPickingMedia(media::ImagePickerController& picker,
                               const media::PickedMedia& media) override;
    void didFinishPickingItems(media::PhotoPickerController& picker,
                               const std::vector<media::PickedMedia>& items) override;

    long numberOfRowsInSection(ui::TableView&, long) override;
    ui::TableViewCellPtr cellForRow(ui::TableView& table, const ui::IndexPath& path) override;
    std::optional<double> heightForRow(ui::TableView& table, const ui::IndexPath& path) override;
    void didSelectRow(ui::TableView& table, const ui::IndexPath& path) override;

    // For tests and the automation driver.
    ui::TableView& table() const { return *_viewTable; }
    const core::Value& photos() const { return _arrayData; }
    bool isEditing() const { return bEdit_; }
    long selectedRow() const { return nSelectRow_; }
    ui::View* emptyPrompt() const { return viewEmpty_.get(); }

  private:
    void leaveEditMode();
    void startReload();
    void deletePhoto(const core::Value& photo);
    void saveToTimeAlbum(const core::Value& photo);
    // The photo of that row in the image viewer.
    void showFullScreen(long row);
    albumImageListTableViewCell& sizingCell();

    bool bEdit_ = false;
    long nSelectRow_ = -1;
    ui::ViewPtr viewEmpty_;
    std::shared_ptr<albumImageListTableViewCell> sizingCell_;
    // Row heights as measured, by row; cleared when the rows change.
    std::vector<std::optional<double>> heights_;
};
