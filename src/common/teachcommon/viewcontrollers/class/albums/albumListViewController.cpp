/*
 * Fetches the albums of a class on every appearance and shows them as a three-column grid. The
 * reply replaces _arrayData, the one source for item count, cells and taps, and reloadData then
 * rebuilds the cells from it. bEditMode_ decides both whether cells carry the badge and whether a
 * tap leads to the editor or to the photos. ID and isTimeAlbumList have to be set before the
 * screen appears, since the title, the right button and the request depend on them.
 */
#include "src/common/teachcommon/viewcontrollers/class/albums/albumListViewController.h"

#include "platform/ui/base/Screen.h"
#include "platform/ui/overlays/ProgressHUD.h"
#include "src/common/controllers/ScreenProperties.h"
#include "src/common/controllers/ScreenRegistry.h"
#include "src/common/help/CreationUIItemHelper.h"
#include "src/common/help/UIItemHelpers.h"
#include "src/common/help/ViewFactories.h"
#include "src/common/net/netApi.h"
#include "src/common/teachcommon/viewcontrollers/class/albums/albumImageListViewController1.h"
#include "src/common/teachcommon/viewcontrollers/class/albums/albumListCell.h"
#include "src/common/teachcommon/viewcontrollers/class/albums/albumManagerView.h"
#include "src/common/teachcommon/viewcontrollers/class/albums/editalbumListViewController.h"

void albumListViewController::registerScreen() {
    albumListCell::registerClass();
    // The registry builds the screen from a property dictionary; without "isTimeAlbumList" it
    // shows class albums.
    ScreenRegistry::registerScreen("albumListViewController", [](const core::Value& properties) {
        auto screen = ui::ViewController::create<albumListViewController>();
        ScreenProperties::applyBasic(*screen, properties);
        screen->isTimeAlbumList = properties["isTimeAlbumList"].toBool(false);
        return screen;
    });
}

void albumListViewController::viewDidLoad() {
    BasicViewController::viewDidLoad();
    setTitle(isTimeAlbumList ? "时光相册" : "相册");
    // Registered here as well, for a screen that is created directly without registerScreen having
    // run.
    albumListCell::registerClass();
    const double w = ui::Screen::bounds().width();
    auto layout = std::make_shared<ui::CollectionViewFlowLayout>();
    layout->setMinimumInteritemSpacing(0);
    layout->setMinimumLineSpacing(5);
    grid_ = createCollectionView(view().get(), this, this, layout, albumListCell::kIdentifier,
                                 ui::Rect(8, 12, w - 16, navContentHeight() - 24));
    grid_->setBackgroundColor(ui::Color::clear());
    grid_->setShowsVerticalScrollIndicator(false);

    // Added after the grid with an opaque background, so it covers the grid when shown. It starts
    // hidden so that the list isn't called empty before the first reply.
    labelNoData_ = createLabel(view().get(), "相册为空", ui::Color::gray(), systemFont(18),
                               ui::TextAlignment::Center, ui::Rect(20, 0, w - 40, grid_->frame().height()));
    labelNoData_->setNumberOfLines(2);
    labelNoData_->setTag(kEmptyLabelTag);
    labelNoData_->setBackgroundColor(C("#eeeeee"));
    labelNoData_->setHidden(true);

    // The right button is the way to the drop-down and so to manage mode; a class album list gets
    // none and stays read-only.
    if (isTimeAlbumList) {
        auto button = showRightBtnWithTitle("");
        button->setImage(ui::Image::named("album_create"), ui::ControlStateNormal);
        button->setImage(ui::Image::named("album_create"), ui::ControlStateHighlighted);
    }
}

void albumListViewController::viewWillAppear(bool animated) {
    BasicViewController::viewWillAppear(animated);
    // Coming back from the editor ends manage mode. The flag is cleared before the request so that
    // the cells rebuilt from the reply come without badges.
    bEditMode_ = false;
    getdata();
}

void albumListViewController::getdata() {
    if (isEmptyString(core::Value(ID))) return;
    // Back from a save or a deletion, whose success stays showing while the list reloads.
    const bool quiet = ui::ProgressHUD::kind() == ui::ProgressHUD::Kind::Success;
    if (!quiet) ui::ProgressHUD::show();
    const core::Value form =
        core::Value::dictionary({{"classid", ID}, {"type", isTimeAlbumList ? "2" : "1"}});
    // The callback owns the screen, which therefore outlives a reply that arrives after it was
    // popped.
    auto self = sharedSelf<albumListViewController>();
    netApi::publicRequestWithValue(
        form, "getalbumlist", 0, [self, quiet](std::shared_ptr<ZPResponse> response) {
            // A failed request returns before _arrayData is touched, so the albums already on show
            // remain.
            if (!ZPResponse::succeeded(response)) {
                ui::ProgressHUD::dismissWithError(ZPResponse::messageOr(response, "获取相册失败"));
                return;
            }
            if (!quiet) ui::ProgressHUD::dismiss();
            const core::Value rows = response->result["albumlist"];
            // A reply whose "albumlist" is missing or no array counts as zero albums, which brings
            // up the empty label.
            self->_arrayData = rows.isArray() ? rows : core::Value::array();
            self->grid_->reloadData();
            self->labelNoData_->setHidden(!self->_arrayData.empty());
        });
}

void albumListViewController::rightBtnClicked(ui::Button*) {
    // Each tap makes a new bar; showInView doesn't attach it if one is already on this view.
    auto manager = ui::View::create<albumManagerView>(ui::Rect());
    manager->setDelegate(this);
    manager->showInView(*view());
}

void albumListViewController::touchedByInedx(long index) {
    // The index is the tag of the bar's button: 0 creates an album, anything else turns on manage
    // mode.
    if (index == 0) {
        auto editor = ui::ViewController::create<editalbumListViewController>();
        editor->type = editalbumListViewController::kCreate;
        editor->isTimeAlbumList = isTimeAlbumList;
        pushViewController(editor, true);
        return;
    }
    bEditMode_ = true;
    // Manage mode needs no request: the reload only passes the new flag to the cells.
    grid_->reloadData();
}

long albumListViewController::numberOfItemsInSection(ui::CollectionView&, long) {
    return static_cast<long>(_arrayData.size());
}

std::optional<ui::Size> albumListViewController::sizeForItem(ui::CollectionView& grid, const ui::IndexPath&) {
    // On a screen 375 wide the grid is 359 wide, so a cell is (359 - 10) / 3 = 116.3 wide and
    // 166.3 high. Three cells take 349, and the 10 points left over are the room between them. The
    // extra 50 in height hold title and date.
    const float w = (static_cast<float>(grid.bounds().width()) - 10) / 3;
    return ui::Size{w, w + 50};
}

ui::CollectionViewCellPtr albumListViewController::cellForItem(ui::CollectionView& grid,
                                                               const ui::IndexPath& path) {
    auto cell =
        std::dynamic_pointer_cast<albumListCell>(grid.dequeueReusableCell(albumListCell::kIdentifier, path));
    if (!cell) return grid.dequeueReusableCell("UICollectionViewCell", path);
    // Laid out at its place first, so that the cover loads at the size it shows.
    cell->setFrame(grid.frameForItem(path));
    cell->indexPth = path;
    cell->setData(objectAtIndexSafe(_arrayData, static_cast<std::size_t>(path.row)));
    // Set on every binding, because a reused cell still has the badge state of its last album.
    cell->setEdit(bEditMode_);
    return cell;
}

void albumListViewController::didSelectItem(ui::CollectionView&, const ui::IndexPath& path) {
    const core::Value album = objectAtIndexSafe(_arrayData, static_cast<std::size_t>(path.row));
    // A tap on a row without a usable album dictionary opens nothing.
    if (!album.isDictionary()) return;
    if (bEditMode_) {
        auto editor = ui::ViewController::create<editalbumListViewController>();
        editor->type = editalbumListViewController::kEdit;
        // The editor needs both: it deletes by the id inside data and saves by ID.
        editor->data = album;
        editor->ID = album["id"].toString();
        editor->isTimeAlbumList = isTimeAlbumList;
        pushViewController(editor, true);
        return;
    }
    auto photos = ui::ViewController::create<albumImageListViewController1>();
    photos->ID = album["id"].toString();
    photos->viewTitle = album["title"].toString();
    photos->isTimeAlbumList = isTimeAlbumList;
    pushViewController(photos, true);
}
