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

namespace {

constexpr double kRefusalSeconds = 1;

}  // namespace

void signinViewController::registerScreen() {
    ScreenRegistry::registerScreen("signinViewController", [](const core::Value& properties) {
        auto screen = ui::ViewController::create<signinViewController>();
        ScreenProperties::applyBasic(*screen, properties);
        if (properties["signCount"].isString()) screen->signCount = properties["signCount"];
        return screen;
    });
}

void signinViewController::viewDidLoad() {
    BasicViewController::viewDidLoad();
    setTitle("签到");
    imageCover_ = drewImage(ui::Color::white().withAlpha(0.5), ui::Size{20, 20});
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
            self->_arrayData = list.isArray() ? list : core::Value::array();
            self->grid_->reloadData();
        });
}

long signinViewController::numberOfItemsInSection(ui::CollectionView&, long) {
    return static_cast<long>(_arrayData.size());
}

std::optional<ui::Size> signinViewController::sizeForItem(ui::CollectionView& grid, const ui::IndexPath&) {
    const float w = (static_cast<float>(grid.bounds().width()) - 10) / 3;
    return ui::Size{w, w + 30};
}

ui::CollectionViewCellPtr signinViewController::cellForItem(ui::CollectionView& grid,
                                                            const ui::IndexPath& path) {
    auto cell = grid.dequeueReusableCell(kCellIdentifier, path);
    cell->setBackgroundColor(ui::Color::clear());
    const ui::Size size = *sizeForItem(grid, path);
    const double w = size.width;
    auto* avatar = static_cast<ui::ImageView*>(cell->viewWithTag(kAvatarTag));
    if (!avatar) {
        auto made = createImageView(cell->contentView(), "", ui::Rect(0, 0, w, w));
        made->setTag(kAvatarTag);
        createImageView(made.get(), "", ui::Rect(w - 20, w - 20, 20, 20))->setTag(kMarkTag);
        createLabel(cell->contentView(), "", C("#555555"), systemFont(17), ui::TextAlignment::Center,
                    ui::Rect(0, w, w, size.height - w))
            ->setTag(kNameTag);
        avatar = made.get();
    }
    const core::Value record = _arrayData.at(static_cast<std::size_t>(path.row));
    UIImageViewRemote::setImageWithString(*avatar, record["headphoto"]);
    static_cast<ui::Label*>(cell->viewWithTag(kNameTag))->setText(record["username"].toString());
    auto* mark = static_cast<ui::ImageView*>(cell->viewWithTag(kMarkTag));
    if (record["status"].toString() == "1") {
        mark->setFrame(ui::Rect(w - 30, w - 30, 20, 20));
        mark->setImage(ui::Image::named("shop_check_gou"));
    } else {
        // Over the whole tile: an unsigned person looks faded.
        mark->setFrame(ui::Rect(0, 0, size.width, size.height));
        mark->setImage(imageCover_);
    }
    return cell;
}

void signinViewController::didSelectItem(ui::CollectionView& grid, const ui::IndexPath& path) {
    grid.deselectItem(path, true);
    const core::Value record = _arrayData.at(static_cast<std::size_t>(path.row));
    if (record["userid"].toString() != userInfoManager::shared().userid()) {
        ui::ProgressHUD::showErrorWithStatus("只能签到自己", kRefusalSeconds);
        return;
    }
    if (record["status"].toString() != "0") return;
    // A record without its item's id signs in for the item this roster shows.
    const std::string contentId = isEmptyString(record["contid"]) ? ID : record["contid"].str();
    sighWithId(contentId);
}

void signinViewController::sighWithId(const std::string& contentId) {
    if (userInfoManager::shared().userid().empty() || signing_) return;
    signing_ = true;
    ui::ProgressHUD::show();
    auto self = sharedSelf<signinViewController>();
    netApi::publicRequestWithValue(
        core::Value::dictionary({{"contid", contentId}}), "addsign", 0,
        [self](std::shared_ptr<ZPResponse> response) {
            self->signing_ = false;
            if (!ZPResponse::succeeded(response)) {
                ui::ProgressHUD::dismissWithError(ZPResponse::messageOr(response, "签到失败"));
                return;
            }
            ui::ProgressHUD::showSuccessWithStatus("签到成功", 1);
            // The opener's own text: it shows the new count when it shows again.
            if (self->signCount.isString())
                self->signCount.setString(std::to_string(self->signCount.toInt(0) + 1));
            self->loadRoster(true);
        });
}
