/*
 * Shows the sign-in roster of one item in a grid and lets the user sign in on the tile that
 * carries his own id. viewDidLoad builds the grid and loads the roster; a tap goes through
 * didSelectItem to sighWithId, which sends the sign-in and then loads the roster again. Tiles are
 * drawn only from _arrayData, which each successful load replaces as a whole. signing_ keeps a
 * second sign-in from starting while one is out.
 */
#include "src/common/teachcommon/viewcontrollers/class/roster/signinViewController.h"

#include "platform/ui/base/Screen.h"
#include "platform/ui/overlays/ProgressHUD.h"
#include "src/common/controllers/ScreenProperties.h"
#include "src/common/controllers/ScreenRegistry.h"
#include "src/common/controllers/baseAppDelegate.h"
#include "src/common/controllers/userInfoManager.h"
#include "src/common/help/CreationUIItemHelper.h"
#include "src/common/help/UIImageViewRemote.h"
#include "src/common/help/UIItemHelpers.h"
#include "src/common/help/ViewFactories.h"
#include "src/common/net/netApi.h"
#include "src/common/teachcommon/viewcontrollers/class/roster/signinCell.h"

namespace {

constexpr double kRefusalSeconds = 1;

}  // namespace

void signinViewController::registerScreen() {
    ScreenRegistry::registerScreen("signinViewController", [](const core::Value& properties) {
        auto screen = ui::ViewController::create<signinViewController>();
        ScreenProperties::applyBasic(*screen, properties);
        // Anything but a string is ignored, and signCount stays unset. The value is shared with
        // the opener, which is how a later setString reaches the opener's text.
        if (properties["signCount"].isString()) screen->signCount = properties["signCount"];
        return screen;
    });
}

void signinViewController::viewDidLoad() {
    BasicViewController::viewDidLoad();
    setTitle("签到");
    // Half-transparent white, made once and used for the cover of each unsigned tile.
    imageCover_ = drewImage(ui::Color::white().withAlpha(0.5), ui::Size{20, 20});
    // Registered before the grid is created, as the grid is set up with the same cell identifier.
    signinCell::registerClass();
    auto layout = std::make_shared<ui::CollectionViewFlowLayout>();
    layout->setMinimumInteritemSpacing(0);
    layout->setMinimumLineSpacing(10);
    const double w = ui::Screen::bounds().width();
    grid_ = createCollectionView(view().get(), this, this, layout, kCellIdentifier,
                                 ui::Rect(8, 12, w - 16, navContentHeight() - 24));
    grid_->setBackgroundColor(C("#eeeeee"));
    grid_->setShowsVerticalScrollIndicator(false);
    getdata();
}

void signinViewController::getdata() {
    loadRoster(false);
}

// Replaces the roster with the server's list for the class and the item. With the user, class or
// item id missing it returns without a message. `quietly` leaves out the busy overlay and its
// dismissal, but a failure is still reported.
void signinViewController::loadRoster(bool quietly) {
    const std::string classId = baseAppDelegate::shared().classID();
    if (userInfoManager::shared().userid().empty() || isEmptyString(core::Value(classId)) ||
        isEmptyString(core::Value(ID)))
        return;
    if (!quietly) ui::ProgressHUD::show();
    auto self = sharedSelf<signinViewController>();
    netApi::publicRequestWithValue(
        core::Value::dictionary({{"classid", classId}, {"contid", ID}}), "getcontsignlist", 0,
        [self, quietly](std::shared_ptr<ZPResponse> response) {
            if (!ZPResponse::succeeded(response)) {
                ui::ProgressHUD::dismissWithError(ZPResponse::messageOr(response, "获取签到列表失败"));
                return;
            }
            if (!quietly) ui::ProgressHUD::dismiss();
            const core::Value list = response->result["signlist"];
            // An answer without a list becomes an empty array, so the grid is emptied and the data
            // methods still have an array to work on.
            self->_arrayData = list.isArray() ? list : core::Value::array();
            self->grid_->reloadData();
        });
}

long signinViewController::numberOfItemsInSection(ui::CollectionView&, long) {
    return static_cast<long>(_arrayData.size());
}

std::optional<ui::Size> signinViewController::sizeForItem(ui::CollectionView& grid, const ui::IndexPath&) {
    // On a 375-point screen the grid is 375 - 16 = 359 wide, so a tile is (359 - 10) / 3, about
    // 116.3, and 30 more in height for the name. The 10 points left over go between the three
    // tiles.
    const float w = (static_cast<float>(grid.bounds().width()) - 10) / 3;
    return ui::Size{w, w + 30};
}

ui::CollectionViewCellPtr signinViewController::cellForItem(ui::CollectionView& grid,
                                                            const ui::IndexPath& path) {
    auto cell = std::dynamic_pointer_cast<signinCell>(grid.dequeueReusableCell(kCellIdentifier, path));
    // A cell of another type can't be filled, so a plain one stands in for it.
    if (!cell) return grid.dequeueReusableCell("UICollectionViewCell", path);
    // sizeForItem returns a value on every path, so it can be dereferenced here; the cell is laid
    // out with the same size the grid uses.
    cell->fill(_arrayData.at(static_cast<std::size_t>(path.row)), *sizeForItem(grid, path), imageCover_);
    return cell;
}

void signinViewController::didSelectItem(ui::CollectionView& grid, const ui::IndexPath& path) {
    grid.deselectItem(path, true);
    const core::Value record = _arrayData.at(static_cast<std::size_t>(path.row));
    // Tested before the status, so a tap on someone else's tile gets the message whether or not
    // that person has signed.
    if (record["userid"].toString() != userInfoManager::shared().userid()) {
        ui::ProgressHUD::showErrorWithStatus("只能签到自己", kRefusalSeconds);
        return;
    }
    // Only "0" leads to a sign-in; a tile already signed, or one with no status, does nothing.
    if (record["status"].toString() != "0") return;
    // A record without its item's id signs in for the item this roster shows.
    const std::string contentId = isEmptyString(record["contid"]) ? ID : record["contid"].str();
    sighWithId(contentId);
}

void signinViewController::sighWithId(const std::string& contentId) {
    if (userInfoManager::shared().userid().empty() || signing_) return;
    // Set before the request goes out, so that a further tap stops at the check above.
    signing_ = true;
    ui::ProgressHUD::show();
    auto self = sharedSelf<signinViewController>();
    netApi::publicRequestWithValue(
        core::Value::dictionary({{"contid", contentId}}), "addsign", 0,
        [self](std::shared_ptr<ZPResponse> response) {
            // Cleared first, on either outcome, so the user can try again after a failure.
            self->signing_ = false;
            if (!ZPResponse::succeeded(response)) {
                ui::ProgressHUD::dismissWithError(ZPResponse::messageOr(response, "签到失败"));
                return;
            }
            ui::ProgressHUD::showSuccessWithStatus("签到成功", 1);
            // The opener's own text: it shows the new count when it shows again.
            if (self->signCount.isString())
                self->signCount.setString(std::to_string(self->signCount.toInt(0) + 1));
            // The tile isn't changed locally; its tick comes from the status in the reloaded
            // roster.
            self->loadRoster(true);
        });
}
