#pragma once

#include <memory>
#include <vector>

#include "platform/ui/base/DelegateLifetime.h"
#include "platform/ui/lists/table/TableView.h"
#include "platform/ui/view/View.h"
#include "src/common/views/DownSheetDelegate.h"
#include "src/common/views/DownSheetModel.h"

namespace ui {
class ViewController;
}

// A list of choices that slides up from the bottom of the screen over a dimmed backdrop. It
// closes itself when a row is chosen (then tells its delegate) or the backdrop is tapped.
class DownSheet : public ui::View, public ui::TableViewDataSource, public ui::TableViewDelegate {
  public:
    static constexpr double kRowHeight = 55;
    static constexpr double kAnimationSeconds = 0.25;
    static constexpr long kPhotoChooserTag = 4096;

    // Covers the main screen and starts sliding the list in. The height is not used: the list
    // is as high as its rows.
    DownSheet(std::vector<DownSheetModel> list, double height);
    ~DownSheet() override;
    std::string className() const override { return "DownSheet"; }

    // Adds the sheet to the screen's view; with none, to the key window (over the tab bar).
    void showInView(ui::ViewController* controller);

    DownSheetDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(DownSheetDelegate* delegate) { delegate_.reset(delegate); }
    const std::vector<DownSheetModel>& modelList() const { return listData_; }
    void setModelList(std::vector<DownSheetModel> list) { listData_ = std::move(list); }
    ui::TableView& tableView() const { return *view_; }

    // The ready-made photo-source chooser ("拍照", "从相册选取", " 取消") over the key window,
    // for a screen that takes the choice as a DownSheetPhotoTarget. The screen is held weakly.
    static std::shared_ptr<DownSheet> showGetPhotoView(const std::shared_ptr<ui::ViewController>& target);
    // Hands a choice of the photo-source chooser to its screen (the cancel row does nothing).
    static void didSelectIndex(long index);

    // The backdrop's tap: slides the list out, fades, then leaves the superview.
    void tappedCancel();

    long numberOfRowsInSection(ui::TableView&, long section) override;
    ui::TableViewCellPtr cellForRow(ui::TableView&, const ui::IndexPath&) override;
    void willDisplayCell(ui::TableView&, ui::TableViewCell& cell, const ui::IndexPath&) override;
    void didSelectRow(ui::TableView&, const ui::IndexPath&) override;

  protected:
    void didCreate() override;

  private:
    void animeData();
    bool touchIsOnBackdrop(ui::Point windowPoint);

    std::vector<DownSheetModel> listData_;
    std::shared_ptr<ui::TableView> view_;
    ui::WeakDelegate<DownSheetDelegate> delegate_;
};
