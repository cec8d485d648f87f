/*
 * Loads an album's photos in one request and shows them in a grid that reads straight from
 * _arrayData. A tap opens the viewer or, while bEdit_ is set, remembers the row in nSelectRow_ and
 * asks what to do with it; the alert's answer clears both. Successful uploads and deletions end in
 * getdata, which replaces the rows and reloads the grid. The menu reports its choice through
 * selectdAtIndex.
 */
#include "src/common/teachcommon/viewcontrollers/class/albums/albumImageListViewController.h"

#include "platform/media/pickers/PhotoLibrary.h"
#include "platform/ui/base/Screen.h"
#include "platform/ui/overlays/ProgressHUD.h"
#include "platform/ui/view/Window.h"
#include "src/common/controllers/UIWindowShowCoverView.h"
#include "src/common/help/CreationUIItemHelper.h"
#include "src/common/help/UIImageViewRemote.h"
#include "src/common/help/UIItemHelpers.h"
#include "src/common/help/ViewFactories.h"
#include "src/common/net/netApi.h"
#include "src/common/teachcommon/viewcontrollers/class/albums/AlbumPhotoRequests.h"
#include "src/common/teachcommon/viewcontrollers/class/albums/albumImageCell.h"
#include "src/common/teachcommon/viewcontrollers/class/home/classSelectView.h"
#include "src/common/views/XHImageViewer.h"

namespace {

constexpr double kMenuRowHeight = 50;
// The alert counts its cancel button as 0, so the first operation has index 1.
constexpr long kDeleteIndex = 1;

}  // namespace

void albumImageListViewController::viewDidLoad() {
    BasicViewController::viewDidLoad();
    setTitle("相册");
    const ui::Rect screen = ui::Screen::bounds();
    albumImageCell::registerClass();
    auto layout = std::make_shared<ui::CollectionViewFlowLayout>();
    layout->setMinimumInteritemSpacing(0);
    layout->setMinimumLineSpacing(5);
    grid_ = createCollectionView(view().get(), this, this, layout, kCellIdentifier,
                                 ui::Rect(8, 12, screen.width() - 16, screen.height() - 64 - 24));
    grid_->setBackgroundColor(C("#eeeeee"));
    grid_->setShowsVerticalScrollIndicator(false);
    if (!isSelectCover) {
        auto button = showRightBtnWithTitle("");
        button->setImage(ui::Image::named("navagation_album_edit"), ui::ControlStateNormal);
        button->setImage(ui::Image::named("navagation_album_edit"), ui::ControlStateHighlighted);
    }
    // -1 means no photo is chosen; it matches no row, so no pale layer is drawn for it.
    nSelectRow_ = -1;
    getdata();
}

void albumImageListViewController::getdata() {
    if (isEmptyString(core::Value(ID))) return;
    ui::ProgressHUD::show();
    // A strong reference keeps the screen and its grid alive until the reply, so the handler needs
    // no check.
    auto self = sharedSelf<albumImageListViewController>();
    netApi::publicRequestWithValue(
        core::Value::dictionary({{"albumid", ID}}), "getalbumcontlist", 0,
        [self](std::shared_ptr<ZPResponse> response) {
            if (!ZPResponse::succeeded(response)) {
                ui::ProgressHUD::dismissWithError(ZPResponse::messageOr(response, "获取照片失败"));
                return;
            }
            ui::ProgressHUD::dismiss();
            const core::Value rows = response->result["images"];
            // The rows are replaced, not appended, and anything but an array counts as an empty
            // album.
            self->_arrayData = rows.isArray() ? rows : core::Value::array();
            self->grid_->reloadData();
        });
}

long albumImageListViewController::numberOfItemsInSection(ui::CollectionView&, long) {
    return static_cast<long>(_arrayData.size());
}

std::optional<ui::Size> albumImageListViewController::sizeForItem(ui::CollectionView& grid,
                                                                  const ui::IndexPath&) {
    // Ten points are held back for the gaps between three squares: a grid 304 wide gives (304 -
    // 10) / 3 = 98.
    const float side = (static_cast<float>(grid.bounds().width()) - 10) / 3;
    return ui::Size{side, side};
}

ui::CollectionViewCellPtr albumImageListViewController::cellForItem(ui::CollectionView& grid,
                                                                    const ui::IndexPath& path) {
    auto cell = std::dynamic_pointer_cast<albumImageCell>(grid.dequeueReusableCell(kCellIdentifier, path));
    if (!cell) return grid.dequeueReusableCell("UICollectionViewCell", path);
    cell->setSide(*sizeForItem(grid, path));
    UIImageViewRemote::setImageWithString(cell->photo(),
                                          objectAtIndexSafe(_arrayData, std::size_t(path.row))["imagepath"]);
    // Set for both states on every call because cells are reused; otherwise a layer from an
    // earlier photo could remain.
    cell->layer().setHidden(!bEdit_ && nSelectRow_ != path.row);
    return cell;
}

std::vector<ui::ViewPtr> albumImageListViewController::photosOnScreen() const {
    std::vector<ui::ViewPtr> photos;
    for (const auto& path : grid_->indexPathsForVisibleItems()) {
        // These are the cells' own image views, not copies, so use them before a reload gives the
        // cells to other photos.
        if (auto cell = std::dynamic_pointer_cast<albumImageCell>(grid_->cellForItem(path)))
            photos.push_back(cell->photo().shared_from_this());
    }
    return photos;
}

void albumImageListViewController::didSelectItem(ui::CollectionView& grid, const ui::IndexPath& path) {
    if (!bEdit_) {
        auto cell = std::dynamic_pointer_cast<albumImageCell>(grid.cellForItem(path));
        auto viewer = ui::View::create<XHImageViewer>();
        // The tapped photo is passed as null when its cell cannot be found; the photos on screen
        // are passed either way.
        viewer->showWithImageViews(photosOnScreen(), cell ? &cell->photo() : nullptr);
        return;
    }
    nSelectRow_ = path.row;
    grid_->reloadData();
    ui::AlertView::make("请选择您的操作", "", this, "取消", {"删除", "设置为封面"})->show();
}

void albumImageListViewController::clickedButtonAtIndex(ui::AlertView&, long index) {
    // Read before the selection is reset below, which would lose the row.
    const core::Value photo = nSelectRow_ >= 0
                                  ? objectAtIndexSafe(_arrayData, static_cast<std::size_t>(nSelectRow_))
                                  : core::Value();
    // Whatever button was pressed, cancel included, edit mode ends and the layers disappear.
    bEdit_ = false;
    nSelectRow_ = -1;
    grid_->reloadData();
    if (index != kDeleteIndex) return;
    // The reload waits for the server's success, so a failed deletion leaves the photo in the
    // grid.
    AlbumPhotoRequests::deletePhoto(photo,
                                    [self = sharedSelf<albumImageListViewController>()] { self->getdata(); });
}

void albumImageListViewController::rightBtnClicked(ui::Button*) {
    // The menu is placed in the window, not in this screen's view, so without a key window it
    // cannot open.
    ui::Window* window = ui::Window::keyWindow();
    if (!window) return;
    auto menu = ui::View::create<classSelectView>(ui::Rect());
    menu->setCellHeight(kMenuRowHeight);
    menu->setDelegate(this);
    menu->setData({"保存到手机相册", "保存到时光相册"});
    // Against the right edge: on a screen 320 wide it starts at 320 - 125 = 195. Two rows of 50
    // make it 100 high, so the height must follow the number of titles above.
    menu->setFrame(ui::Rect(ui::Screen::bounds().width() - 125, 64, 125, 2 * kMenuRowHeight));
    UIWindowShowCoverView::showViewInWindow(*window, menu, ui::Color::clear());
    menu->reLoadData();
}

void albumImageListViewController::selectdAtIndex(long index) {
    if (index != 0) return;
    for (const auto& view : photosOnScreen()) {
        // The cast holds because photosOnScreen collects nothing but the cells' image views. A
        // photo with no picture yet has a null image and is skipped.
        if (auto image = static_cast<ui::ImageView&>(*view).image())
            media::PhotoLibrary::shared().saveImage(image, [](const std::string&, const std::string&) {});
    }
}

void albumImageListViewController::add() {
    AlbumPhotoRequests::presentPicker(*this, this);
}

void albumImageListViewController::didFinishPickingItems(media::PhotoPickerController& picker,
                                                         const std::vector<media::PickedMedia>& picked) {
    picker.dismissViewController(true);
    auto self = sharedSelf<albumImageListViewController>();
    // When the pick gives no JPEGs nothing is sent, and then no reload follows either.
    AlbumPhotoRequests::send(ID, AlbumPhotoRequests::jpegsOf(picked), [self] { self->getdata(); });
}
