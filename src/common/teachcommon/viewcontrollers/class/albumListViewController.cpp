/*
 * Asks for the albums of one class just before each appearance and keeps the rows for albums().
 * viewDidLoad builds the hidden "no albums" label first, because the reply handler shows or hides
 * it. A good reply replaces _arrayData whole, so coming back to the screen never doubles the rows.
 * A failed one shows a hint and leaves the earlier rows and the label as they were.
 */
#include "src/common/teachcommon/viewcontrollers/class/albumListViewController.h"

#include "platform/ui/base/Font.h"
#include "platform/ui/base/Image.h"
#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "src/common/controllers/ScreenProperties.h"
#include "src/common/controllers/ScreenRegistry.h"
#include "src/common/controllers/UIViewControllerHUD.h"
#include "src/common/help/CreationUIItemHelper.h"
#include "src/common/help/UIColorCommon.h"
#include "src/common/help/ViewFactories.h"
#include "src/common/net/netApi.h"

void albumListViewController::registerScreen() {
    ScreenRegistry::registerScreen("albumListViewController", [](const core::Value& properties) {
        auto screen = ui::ViewController::create<albumListViewController>();
        ScreenProperties::applyBasic(*screen, properties);
        return screen;
    });
}

void albumListViewController::viewDidLoad() {
    BasicViewController::viewDidLoad();
    setTitle(isTimeAlbumList ? "时光相册" : "相册");
    const ui::Rect bounds = view()->bounds();
    labelNoData_ =
        createLabel(view().get(), "相册为空", ui::Color::gray(), ui::Font::systemFont(18),
                    ui::TextAlignment::Center, ui::Rect(20, 12, bounds.width() - 40, bounds.height() - 88));
    labelNoData_->setNumberOfLines(2);
    labelNoData_->setTag(kEmptyLabelTag);
    labelNoData_->setBackgroundColor(UIColorCommon::colorWithHexString(core::Value("#eeeeee")));
    // Stays hidden until a good reply proves the list empty, so a list still loading is not called
    // empty.
    labelNoData_->setHidden(true);
    if (isTimeAlbumList) {
        auto button = showRightBtnWithTitle("");
        button->setImage(ui::Image::named("album_create"), ui::ControlStateNormal);
        button->setImage(ui::Image::named("album_create"), ui::ControlStateHighlighted);
    }
}

void albumListViewController::viewWillAppear(bool animated) {
    BasicViewController::viewWillAppear(animated);
    getdata();
}

void albumListViewController::getdata() {
    if (isEmptyString(core::Value(ID))) return;
    UIViewControllerHUD::showHudInView(*this, *view(), "");
    core::Value form = core::Value::dictionary({{"classid", ID}, {"type", isTimeAlbumList ? "2" : "1"}});
    // The request does not keep the screen alive: if it is gone when the reply comes, the handler
    // touches nothing.
    auto weak = weakSelf<albumListViewController>();
    netApi::publicRequestWithValue(form, "getalbumlist", 0, [weak](std::shared_ptr<ZPResponse> response) {
        auto self = weak.lock();
        if (!self) return;
        // Taken down before the outcome is checked, so success and failure both end the busy
        // overlay.
        UIViewControllerHUD::hideHud(*self);
        if (!ZPResponse::succeeded(response)) {
            UIViewControllerHUD::showHint(ZPResponse::messageOr(response, "获取通讯录失败"));
            return;
        }
        core::Value rows = response->result["albumlist"];
        // A missing or non-array "albumlist" becomes an empty array, which then counts as no
        // albums and shows the label.
        self->_arrayData = rows.isArray() ? rows : core::Value::array();
        self->labelNoData_->setHidden(!self->_arrayData.empty());
    });
}
