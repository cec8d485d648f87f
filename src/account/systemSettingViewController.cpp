/*
 * Builds the settings table from a nested array, one inner array per section, and acts on taps by
 * row position or by the screen name stored in the row. viewDidLoad() fills the array, creates the
 * table and starts measuring the cache; the size arrives later and reloads the table. Taps on the
 * call and cache rows raise an alert, and clickedButtonAtIndex() carries out the confirmed action.
 * Clearing the cache ends in a new measurement, so the shown size follows the folder.
 */
#include "src/account/systemSettingViewController.h"

#include <charconv>
#include <filesystem>
#include <system_error>

#include "platform/chat/ChatService.h"
#include "platform/core/AppHome.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/base/Screen.h"
#include "platform/ui/controllers/NavigationController.h"
#include "src/account/SettingsRowCell.h"
#include "src/common/controllers/ScreenRegistry.h"
#include "src/common/help/AppConfig.h"
#include "src/common/help/BundleVersion.h"
#include "src/common/help/CreationUIItemHelper.h"
#include "src/common/help/FileSizes.h"
#include "src/common/help/UIColorCommon.h"
#include "src/common/help/UIItemHelpers.h"
#include "src/common/help/UrlFunctions.h"
#include "src/common/help/ViewFactories.h"

namespace {

constexpr const char* kNotionKey = "notion";
constexpr const char* kBrowserScreen = "webViewController";
constexpr const char* kFeedbackScreen = "feedbackViewController";

ui::Color hex(const char* text) {
    return UIColorCommon::colorWithHexString(core::Value(text));
}

core::Value row(const std::string& title, const std::string& screen, const std::string& otherInfo) {
    return core::Value::dictionary(
        {{"imageName", ""}, {"imageTitle", title}, {"jumpViewController", screen}, {"otherInfo", otherInfo}});
}

// The empty screen name means that a tap on such a row never pushes anything; didSelectRow()
// returns when it finds no target.
core::Value rowWithDetail(const std::string& title, const std::string& detail) {
    core::Value entry = row(title, "", "");
    entry.set("numdetail", detail);
    return entry;
}

bool is(const ui::IndexPath& path, long section, long row) {
    return path.section == section && path.row == row;
}

// "%.1f M", whatever the process's locale.
std::string megabytesText(float megabytes) {
    char buffer[32];
    // to_chars writes no terminating null, so the string is built from the buffer's start and the
    // returned end: 12.34 becomes "12.3 M" and 0 becomes "0.0 M".
    auto end = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(megabytes),
                             std::chars_format::fixed, 1)
                   .ptr;
    return std::string(buffer, end) + " M";
}

}  // namespace

void systemSettingViewController::registerScreen() {
    ScreenRegistry::registerScreen("systemSettingViewController", [](const core::Value&) {
        return ui::ViewController::create<systemSettingViewController>();
    });
}

void systemSettingViewController::viewDidLoad() {
    BasicViewController::viewDidLoad();
    setTitle("系统设置");

    const AppConfig& config = AppConfig::shared();
    const std::string pages = config.serverBaseUrl() + "/talvo/html/";
    // setWhatShow() and didSelectRow() know special rows by section and row number: (0,0)
    // reminders, (0,3) call, (1,0) cache, (1,2) version. Moving or inserting a row here means
    // changing those numbers too. The array is filled before the table is created, because the
    // table asks this screen for its rows.
    _arrayData = core::Value::array({
        core::Value::array({
            row("消息提醒", "", ""),
            row("关于我们", kBrowserScreen, pages + "about.html"),
            row("使用帮助", kBrowserScreen, pages + "help.html"),
            rowWithDetail("联系我们", config.servicePhone),
        }),
        core::Value::array({
            row("清空缓存", "", ""),
            row("意见反馈", kFeedbackScreen, ""),
            rowWithDetail("当前版本", bundleVersion()),
        }),
    });

    _viewTable = createTableView(view().get(), ui::TableViewStyle::Plain, this, this,
                                 ui::Rect(0, 0, view()->bounds().width(), tabContentHeight()));
    _viewTable->setBackgroundColor(hex("#eeeeee"));
    _viewTable->setTableFooterView(ui::View::create(ui::Rect()));
    reloadCacheSize();
}

void systemSettingViewController::reloadCacheSize() {
    auto self = sharedSelf<systemSettingViewController>();
    // The callback keeps the screen alive until the measurement ends. It stores the text before
    // reloading, since setWhatShow() reads _strSize while the cells are rebuilt; the table check
    // covers a call made before viewDidLoad().
    folderSizeAsync(core::AppHome::caches(), [self](float size) {
        self->_strSize = megabytesText(size);
        if (self->_viewTable) self->_viewTable->reloadData();
    });
}

// Rows

core::Value systemSettingViewController::rowAt(const ui::IndexPath& path) const {
    return objectAtIndexSafe(objectAtIndexSafe(_arrayData, static_cast<std::size_t>(path.section)),
                             static_cast<std::size_t>(path.row));
}

long systemSettingViewController::numberOfRowsInSection(ui::TableView&, long section) {
    return static_cast<long>(objectAtIndexSafe(_arrayData, static_cast<std::size_t>(section)).size());
}

ui::TableViewCellPtr systemSettingViewController::cellForRow(ui::TableView& table,
                                                             const ui::IndexPath& path) {
    // The cast gives null both when there is no cell to reuse and when the cell is of another
    // type; either way a new one is made.
    auto cell = std::dynamic_pointer_cast<SettingsRowCell>(table.dequeueReusableCell(kCellIdentifier));
    if (!cell) {
        auto weak = weakSelf<systemSettingViewController>();
        // The screen holds the table and the table its cells, so a strong capture would close a
        // cycle. The action is set once per cell and still fits after reuse, because change()
        // looks only at the switch it is given.
        cell = ui::View::create<SettingsRowCell>(kCellIdentifier, [weak](ui::Switch& sender) {
            if (auto self = weak.lock()) self->change(sender);
        });
    }
    const core::Value entry = rowAt(path);
    cell->textLabel()->setText(entry["imageTitle"].toString());
    // A reused cell must not keep another row's detail.
    cell->detailTextLabel()->setText(entry["numdetail"].toString());
    setWhatShow(path, *cell);
    return cell;
}

void systemSettingViewController::setWhatShow(const ui::IndexPath& path, SettingsRowCell& cell) {
    ui::Label& size = cell.sizeLabel();
    ui::Switch& reminder = cell.reminderSwitch();
    // All rows share one reuse identifier, so everything optional is switched off first; otherwise
    // a cell that last showed the reminder switch would bring it along to another row.
    size.setHidden(true);
    reminder.setHidden(true);
    cell.setAccessoryType(ui::TableViewCellAccessoryType::None);
    if (is(path, 0, 0)) {
        reminder.setHidden(false);
        // The cell may have been made for another row while reminders were otherwise. Reminders
        // are on until the parent turns them off, and the switch says so from the first run.
        reminder.setOn(core::UserDefaults::standard().stringForKey(kNotionKey) != "0");
    } else if (is(path, 1, 0)) {
        size.setHidden(false);
        size.setText(_strSize);
    } else if (!is(path, 1, 2)) {
        cell.setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    }
}

void systemSettingViewController::change(ui::Switch& sender) {
    auto& chat = chat::ChatService::shared();
    // Starting from the current options and changing one field sends the others back as they were.
    // The meaning is inverted: reminders on is no-disturb Off, reminders off is AllDay.
    chat::PushOptions options = chat.pushOptions();
    const bool on = sender.isOn();
    core::UserDefaults::standard().setObject(core::Value(on ? "1" : "0"), kNotionKey);
    options.noDisturbStatus = on ? chat::PushOptions::Off : chat::PushOptions::AllDay;
    chat.asyncUpdatePushOptions(options, {});
}

void systemSettingViewController::didSelectRow(ui::TableView& table, const ui::IndexPath& path) {
    table.deselectRow(path, true);
    if (is(path, 0, 0)) return;
    if (is(path, 0, 3)) {
        ui::AlertView::make("提示", "确定要拨打我们的客服电话吗?", this, "确定", {"取消"})->show();
        // Both alerts answer to the same clickedButtonAtIndex(), so each one must set this flag.
        // It is set after show(), which counts on show() returning before the user picks a button.
        _isDialHotLine = true;
        return;
    }
    if (is(path, 1, 0)) {
        ui::AlertView::make("提示", "确实要删除缓存么", this, "确定", {"取消"})->show();
        _isDialHotLine = false;
        return;
    }
    const core::Value entry = rowAt(path);
    const std::string target = entry["jumpViewController"].toString();
    if (target.empty()) return;
    core::Value argument;
    // Only the browser screen takes an argument, its page address; text that gives no URL is
    // passed on as an empty string. The feedback screen gets an empty value.
    if (target == kBrowserScreen) argument = core::Value(urlFromString(entry["otherInfo"]).value_or(""));
    auto screen = ScreenRegistry::make(target, argument);
    if (!screen) return;
    screen->setHidesBottomBarWhenPushed(true);
    if (auto* nav = navigationController()) nav->pushViewController(std::move(screen), true);
}

void systemSettingViewController::clickedButtonAtIndex(ui::AlertView&, long index) {
    if (index != 0) return;
    if (_isDialHotLine) {
        const std::string phone = AppConfig::shared().servicePhone;
        // A computer without a telephony app takes no call: the user gets the number instead.
        if (!openURLString("tel://" + phone))
            showAlertMessage("本机无法拨打电话，请用手机拨打客服电话 " + phone);
        return;
    }
    const std::string caches = core::AppHome::caches();
    // With an error code, remove_all reports a file it cannot delete here instead of throwing, and
    // the steps below still run.
    std::error_code ignored;
    std::filesystem::remove_all(caches, ignored);
    // remove_all deletes the folder itself too, so it is made again before the measurement. The
    // size is read anew rather than set to zero, so files that could not be removed still count.
    core::AppHome::ensureFolder(caches);
    reloadCacheSize();
}
