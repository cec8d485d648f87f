/*
 * Lists the user's entries in a table, with the user header above and a log-out footer below.
 * viewDidLoad builds the entry dictionaries and the table, and each appearance runs checkLogInUI
 * to match footer and header to the login state. A tapped row passes the login check, then its
 * screen name is turned into a controller by ScreenRegistry and pushed. Logging out goes through
 * an alert whose answer clears the session and redraws the same screen.
 */
#include "src/account/myviewController.h"

#include "platform/chat/ChatService.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/base/Screen.h"
#include "platform/ui/controllers/NavigationController.h"
#include "src/account/editMyInfoViewController.h"
#include "src/common/controllers/ScreenRegistry.h"
#include "src/common/controllers/baseAppDelegate.h"
#include "src/common/controllers/userInfoManager.h"
#include "src/common/help/CreationUIItemHelper.h"
#include "src/common/help/UIColorCommon.h"
#include "src/common/help/UIItemHelpers.h"
#include "src/common/help/ViewFactories.h"

namespace {

ui::Color hex(const char* text) {
    return UIColorCommon::colorWithHexString(core::Value(text));
}

}  // namespace

// Makes one entry: cellForRow reads the image and title, didSelectRow the screen name, which must
// match a name known to ScreenRegistry for the row to open anything.
core::Value myviewController::row(const char* image, const std::string& title, const char* screen) {
    return core::Value::dictionary(
        {{"imageName", image}, {"imageTitle", title}, {"jumpViewController", screen}, {"otherInfo", ""}});
}

void myviewController::viewDidLoad() {
    BasicViewController::viewDidLoad();
    setTitle("我的");

    auto& user = userInfoManager::shared();
    // The entries follow the record stored now (isLogin reloads it).
    user.isLogin();
    const core::Value settings = row("me_setting", "系统设置", "systemSettingViewController");
    const core::Value password = row("me_modifypassword", "修改密码", "verifyTypeSelectViewController");
    // An education user gets a single section with settings and password. Others get three, the
    // middle one empty: it has no rows but still has its 13 point header, so the two groups stand
    // 26 points apart.
    if (user.isEducation()) {
        _arrayData = core::Value::array({core::Value::array({settings, password})});
    } else {
        // Only the title depends on the user type; both titles open the same album screen.
        const core::Value album =
            row("me_time", user.usertype() == 0 ? "时光相册" : "我的相册", "albumListViewController");
        const core::Value approvals = row("me_shenpi", "审批", "shenPiMainViewController");
        _arrayData = core::Value::array({core::Value::array({album, approvals}), core::Value::array(),
                                         core::Value::array({settings, password})});
    }

    const double width = ui::Screen::bounds().width();
    _viewTable = createTableView(view().get(), ui::TableViewStyle::Plain, this, this,
                                 ui::Rect(0, 0, view()->bounds().width(), tabContentHeight()));
    _viewTable->setBackgroundColor(hex("#eeeeee"));

    // 103 is a 13 point grey strip on top plus the 90 points of the header itself.
    auto headerBox = ui::View::create(ui::Rect(0, 0, width, 103));
    headerBox->setBackgroundColor(hex("#eeeeee"));
    _viewHeader = ui::View::create<meHeaderView>(ui::Rect(0, 13, width, 90));
    _viewHeader->setDelegate(this);
    _viewHeader->setIsInEditPage(false);
    headerBox->addSubview(_viewHeader);
    _viewTable->setTableHeaderView(headerBox);
}

void myviewController::viewWillAppear(bool animated) {
    BasicViewController::viewWillAppear(animated);
    // Run on each appearance, so a name or avatar changed in the profile editor shows on the way
    // back. It needs the table and header from viewDidLoad.
    checkLogInUI();
}

void myviewController::checkLogInUI() {
    const double width = ui::Screen::bounds().width();
    if (userInfoManager::shared().isLogin()) {
        auto footer = ui::View::create(ui::Rect(0, 0, width, 100));
        // The controller keeps the button and the button keeps this handler, so it holds the
        // controller weakly to avoid a cycle.
        auto weak = weakSelf<myviewController>();
        _btnLogout = createButton(
            footer.get(), "", "",
            [weak](ui::Button&) {
                if (auto self = weak.lock()) self->logout();
            },
            "退出登录", ui::Rect(18, 30, width - 36, 40));
        _btnLogout->setBackgroundColor(hex("#3cca9a"));
        _btnLogout->setTitleColor(ui::Color::white(), ui::ControlStateNormal);
        _btnLogout->titleLabel().setFont(ui::Font::systemFont(15));
        _btnLogout->setCornerRadius(3);
        _viewTable->setTableFooterView(footer);
    } else {
        // Dropped along with the old footer, so that logoutButton() gives null while nobody is
        // signed in.
        _btnLogout.reset();
        auto footer = ui::View::create(ui::Rect(0, 0, width, 20));
        footer->setBackgroundColor(ui::Color::clear());
        _viewTable->setTableFooterView(footer);
    }
    _viewHeader->refresh();
}

// Entries

long myviewController::numberOfRowsInSection(ui::TableView&, long section) {
    return static_cast<long>(objectAtIndexSafe(_arrayData, static_cast<std::size_t>(section)).size());
}

ui::TableViewCellPtr myviewController::cellForRow(ui::TableView& table, const ui::IndexPath& path) {
    auto cell = table.dequeueReusableCell(kCellIdentifier);
    if (!cell) {
        cell = ui::View::create<ui::TableViewCell>(ui::TableViewCellStyle::Subtitle, kCellIdentifier);
        // Set only on new cells because it is the same for every row. The image and text below are
        // set each time, since a reused cell still carries another row's.
        cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    }
    const core::Value entry =
        objectAtIndexSafe(objectAtIndexSafe(_arrayData, static_cast<std::size_t>(path.section)),
                          static_cast<std::size_t>(path.row));
    cell->imageView()->setImage(ui::Image::named(entry["imageName"].toString()));
    cell->textLabel()->setText(entry["imageTitle"].toString());
    cell->textLabel()->setFont(ui::Font::systemFont(15));
    cell->textLabel()->setTextColor(hex("#686868"));
    return cell;
}

void myviewController::didSelectRow(ui::TableView& table, const ui::IndexPath& path) {
    // Deselected before the login check, so the row does not stay highlighted when the check stops
    // the tap.
    table.deselectRow(path, true);
    if (!checkLogin()) return;
    const core::Value entry =
        objectAtIndexSafe(objectAtIndexSafe(_arrayData, static_cast<std::size_t>(path.section)),
                          static_cast<std::size_t>(path.row));
    // Only the album entry takes properties; the other screens are made with an empty value.
    const std::string name = entry["jumpViewController"].toString();
    // The albums open as the time albums of the class chosen now.
    const core::Value properties =
        name == "albumListViewController"
            ? core::Value::dictionary(
                  {{"isTimeAlbumList", true}, {"ID", baseAppDelegate::shared().classID()}})
            : core::Value();
    // A screen nobody registered makes nothing (the registry says so in the log).
    auto screen = ScreenRegistry::make(name, properties);
    if (!screen) return;
    // Has to be set before the push, which is when the navigation controller looks at it.
    screen->setHidesBottomBarWhenPushed(true);
    if (auto* nav = navigationController()) nav->pushViewController(std::move(screen), true);
}

void myviewController::headerTouched() {
    // The header can be tapped while signed out too, so the check here keeps the editor from
    // opening without a user.
    if (!checkLogin()) return;
    auto editor = ui::ViewController::create<editMyInfoViewController>();
    editor->setHidesBottomBarWhenPushed(true);
    if (auto* nav = navigationController()) nav->pushViewController(std::move(editor), true);
}

// Log-out

void myviewController::logout() {
    // Nothing is logged out yet: the alert reports the chosen button to clickedButtonAtIndex
    // below, with this screen as its delegate.
    ui::AlertView::make("提示", "确定要退出么？", this, "确定", {"取消"})->show();
}

void myviewController::clickedButtonAtIndex(ui::AlertView&, long index) {
    if (index != 0) return;
    // Comes first, so that observers of "logout" and checkLogInUI below run after the user has
    // been logged out.
    userInfoManager::shared().logOut();
    // Unbound, so this device gets no more chat pushes for the account that left.
    chat::ChatService::shared().asyncLogoff(true, {});
    core::NotificationCenter::defaultCenter().post("logout");
    // The screen stays visible during log-out, so viewWillAppear will not redraw it. This call
    // swaps the footer and refreshes the header; the entries stay as viewDidLoad built them.
    checkLogInUI();
}
