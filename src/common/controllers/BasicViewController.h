#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/Value.h"
#include "platform/media/pickers/ImagePickerController.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/lists/table/TableView.h"
#include "platform/ui/overlays/ActionSheet.h"
#include "platform/ui/overlays/AlertView.h"
#include "src/common/controllers/PRO_LoginDelegate.h"
#include "src/common/views/DownSheetPhotoTarget.h"

class PublicAdScrollView;

// The base of the app's screens: the custom navigation bar (back button, an optional right
// button, the title label), the state of a paged list with pull-down refresh and pull-up
// loading, the photo and video pickers, the login gates, the advert tap and row deletion
// through a server operation. Screens override the hooks they need (getdata, back,
// rightBtnClicked, hadLogin, ...). Main thread only.
class BasicViewController : public ui::ViewController,
                            public ui::TableViewDelegate,
                            public ui::AlertViewDelegate,
                            public ui::ActionSheetDelegate,
                            public media::ImagePickerControllerDelegate,
                            public PRO_LoginDelegate,
                            public DownSheetPhotoTarget {
  public:
    // A full page: a page with fewer rows is the last one.
    static constexpr std::size_t kPageSize = 20;
    // The navigation bar's colour on every screen.
    static constexpr const char* kBarColor = "#fafafa";

    BasicViewController();
    ~BasicViewController() override;
    std::string className() const override { return "BasicViewController"; }

    // The id of what the screen shows; the opener sets it before the push.
    std::string ID;
    // Shared reload flags: the opener hands its own string to the screen it opens, which writes
    // "1" into it when the opener must reload (refrshTag) or a reply was posted (repayTag).
    core::Value repayTag = core::Value(std::string());
    core::Value refrshTag = core::Value(std::string());

    // Puts the right button into the bar with this title (no title insets) and answers it, so
    // the caller can restyle it.
    std::shared_ptr<ui::Button> showRightBtnWithTitle(const std::string& title);

    // Paging. showRefrsh installs the pull-down header and the load-more footer on _viewTable
    // (which the screen has made); the screen's getdata sends "startpage" = _nStartPage, calls
    // checkRefrah with the page's rows on success, appends them, and calls endRefrsh last.
    void showRefrsh();
    void endRefrsh();
    void checkRefrah(const core::Value& rows);
    // The page number as the form value "startpage".
    std::string startPageText() const;

    virtual void back(ui::Button* sender);
    virtual void rightBtnClicked(ui::Button* sender);

    void viewDidLoad() override;

    // Pushes onto this screen's navigation stack with the tab bar hidden unless needBottomBar.
    void pushViewController(ui::ViewControllerPtr vc, bool animated);

    // The custom title label's text; the controller's own title stays as it is.
    void setTitle(const std::string& title) override;
    std::string getTitle() const;

    // Full-width separators.
    void willDisplayCell(ui::TableView& table, ui::TableViewCell& cell, const ui::IndexPath& path) override;
    static void hideTbaleViewLine(ui::TableView& table);
    static void hideTbaleViewLine(ui::TableViewCell& cell);

    // The list-loading hook the refresh actions call.
    virtual void getdata() {}
    virtual bool needNavigationBar() { return true; }
    virtual bool needBottomBar() { return false; }
    // Hides the keyboard.
    virtual void imageBtnClick(ui::Button* sender);

    // The photo-source choice: 0 camera, 1 library. The bottom sheet's photo-source chooser
    // (DownSheet::showGetPhotoView) comes to the same handler; a screen with one of its own
    // overrides actionSheet and tells that chooser by its tag.
    void clickedButtonAtIndex(ui::ActionSheet& sheet, long index) override;
    void actionSheet(ui::View& sheet, long buttonIndex) override;
    void LocalPhoto();
    void takePhoto();
    void takeVedio();
    // Whether the device has a camera; without one the user is told so.
    static bool hasCamera();

    // Presents the sign-in screen (this screen its delegate) unless signed in; answers whether
    // the user is signed in.
    bool checkLogin();
    void hadLogin() override {}
    // Asks first: "确定" (index 0) goes on to checkLogin.
    bool ifNotLoginShowPromptDlg();
    void clickedButtonAtIndex(ui::AlertView& alert, long index) override;

    // A tapped advert of the carousel: type "1" opens the notice, "3" the page at "content".
    virtual void publicAdScrollView(PublicAdScrollView* view, const core::Value& advert);

    // The base offers no swipe deletion; its commit names no operation.
    std::optional<ui::TableViewCellEditingStyle> editingStyleForRow(ui::TableView& table,
                                                                    const ui::IndexPath& path) override;
    virtual void commitEditingStyle(ui::TableView& table, ui::TableViewCellEditingStyle style,
                                    const ui::IndexPath& path);
    // Whether the item's "userid" is the signed-in user's: only such an item may be deleted.
    static bool isOwnItem(const core::Value& item);
    // How a list places its items: one a row, or one a section (its one row).
    enum class ListItems { Rows, Sections };
    // Deletes the item through the operation; on success the item that was asked for goes, found
    // again by identity (the list may have changed meanwhile), with its row or its section. A
    // refusal shows the server's message, or the failure text when it has none.
    void deleteItemByIndexPath(const ui::IndexPath& path, const std::string& actType, const core::Value& arg,
                               const std::string& failureText = "删除失败",
                               ListItems items = ListItems::Rows);
    // The delete style on the signed-in user's own items of the list, none on the others.
    ui::TableViewCellEditingStyle ownItemEditingStyle(const ui::IndexPath& path, ListItems items) const;
    // A confirmed swipe on one's own item: its "id" goes to the operation under the key (nothing
    // is sent for an item without one), then as deleteItemByIndexPath.
    void deleteOwnItem(ui::TableViewCellEditingStyle style, const ui::IndexPath& path,
                       const std::string& actType, const std::string& idKey, const std::string& failureText,
                       ListItems items);

    // The last picker presented.
    const media::ImagePickerControllerPtr& picker() const { return _picker; }

  protected:
    void didCreate() override;

    core::Value _arrayData = core::Value::array();
    std::shared_ptr<ui::Button> _btnRight;
    std::shared_ptr<ui::Button> _btnLeft;
    std::shared_ptr<ui::Label> _titleLabel;
    media::ImagePickerControllerPtr _picker;
    // The profile editor clears it; nobody fills it.
    core::Value _strHeaderImage;
    std::shared_ptr<ui::TableView> _viewTable;
    ui::ViewPtr _viewCollection;
    std::int64_t _nStartPage = 1;

  private:
    // What a pull-down changed before its request, put back when the request fails.
    struct PullDownState {
        std::int64_t page;
        bool noMoreData;
    };

    void headerRefresh();
    void footerRefresh();
    void presentPicker(media::ImagePickerControllerPtr picker);
    void photoSourceChosen(long index);

    std::shared_ptr<ui::View> leftContainer_;
    std::optional<PullDownState> pendingPullDown_;
};
