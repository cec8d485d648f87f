/*
 * Edits the user's profile in a table whose working copy is _dicData. getdata fills it from the
 * server, cellForRow shows it, and the end of each edit writes the typed text back. save reads the
 * rows through valueForRow, sends them and stores the returned record. The avatar takes a separate
 * path, from the header tap through the action sheet and picker to an upload that does not wait
 * for save. Network replies hold the editor weakly and finish their shared work without it.
 */
#include "src/account/editMyInfoViewController.h"

#include <chrono>

#include "platform/core/Scheduler.h"
#include "platform/ui/base/Screen.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/overlays/ProgressHUD.h"
#include "platform/ui/view/Animation.h"
#include "src/account/ProfileFieldCell.h"
#include "src/common/controllers/ScreenRegistry.h"
#include "src/common/controllers/userInfoManager.h"
#include "src/common/help/CreationUIItemHelper.h"
#include "src/common/help/UIColorCommon.h"
#include "src/common/help/UIItemHelpers.h"
#include "src/common/help/UIViewAdditions.h"
#include "src/common/help/Validators.h"
#include "src/common/help/ViewFactories.h"
#include "src/common/net/netApi.h"

namespace {

constexpr double kCheckSeconds = 2.0;
constexpr double kSavedSeconds = 2.0;
constexpr double kAvatarSeconds = 3.0;
constexpr auto kPopDelay = std::chrono::seconds(1);
constexpr double kLiftedTop = -100;
constexpr double kSlideSeconds = 0.3;
constexpr double kJpegQuality = 0.1;

ui::Color hex(const char* text) {
    return UIColorCommon::colorWithHexString(core::Value(text));
}

}  // namespace

void editMyInfoViewController::registerScreen() {
    ScreenRegistry::registerScreen("editMyInfoViewController", [](const core::Value&) {
        return ui::ViewController::create<editMyInfoViewController>();
    });
}

void editMyInfoViewController::viewDidLoad() {
    BasicViewController::viewDidLoad();
    setTitle("编辑资料");
    // The outer index is the section and the inner one the row. cellForRow, keyForRow and save
    // refer to these positions by number, so moving a title means changing them too.
    _arrayData = core::Value::array({
        core::Value::array({"身份名称:", "昵称:", "我的积分:"}),
        core::Value::array({"手机:", "邮箱:"}),
    });
    const double width = ui::Screen::bounds().width();

    _viewTable = createTableView(view().get(), ui::TableViewStyle::Plain, this, this,
                                 ui::Rect(0, 0, view()->bounds().width(), navContentHeight()));
    _viewTable->setBackgroundColor(hex("#eeeeee"));

    _viewHeaer = ui::View::create<meHeaderView>(ui::Rect(0, 13, width, 90));
    _viewHeaer->setDelegate(this);
    _viewHeaer->setIsInEditPage(true);
    _viewHeaer->refresh();
    _viewTable->setTableHeaderView(_viewHeaer);

    auto footer = ui::View::create(ui::Rect(0, 0, width, 100));
    auto weak = weakSelf<editMyInfoViewController>();
    _btnSave = createButton(
        footer.get(), "", "",
        [weak](ui::Button&) {
            if (auto self = weak.lock()) self->save();
        },
        "保存", ui::Rect(18, 30, width - 36, 40));
    _btnSave->setBackgroundColor(hex("#3cca9a"));
    _btnSave->setTitleColor(ui::Color::white(), ui::ControlStateNormal);
    _btnSave->titleLabel().setFont(ui::Font::systemFont(15));
    _btnSave->setCornerRadius(3);
    _viewTable->setTableFooterView(footer);

    // Comes last because the reply reloads the table and refreshes the header, which must exist by
    // then.
    getdata();
}

// Loading and saving

void editMyInfoViewController::getdata() {
    ui::ProgressHUD::show();
    auto weak = weakSelf<editMyInfoViewController>();
    netApi::publicRequestWithValue(
        core::Value::dictionary(), "getuserinfo", 0, [weak](std::shared_ptr<ZPResponse> response) {
            auto self = weak.lock();
            // The progress display is shared and outlives the editor, so it has to be taken down
            // even when there is nothing left to fill.
            if (!self) {
                ui::ProgressHUD::dismiss();
                return;
            }
            if (!ZPResponse::succeeded(response)) {
                ui::ProgressHUD::dismissWithError(ZPResponse::messageOr(response, "查询用户信息失败"));
                return;
            }
            const core::Value profile = response->result["result"];
            // Without a profile there is nothing the form may save.
            if (!profile.isDictionary()) {
                ui::ProgressHUD::dismissWithError("查询用户信息失败");
                return;
            }
            ui::ProgressHUD::dismiss();
            // A copy of its own, because textFieldDidEndEditing writes into it while the user
            // types.
            self->_dicData = mutableDeepCopy(profile);
            // Set before the reload, since cellForRow shows the points once this is true.
            self->_profileLoaded = true;
            userInfoManager::shared().setPoint(profile["point"]);
            self->_viewTable->reloadData();
            self->_viewHeaer->refresh();
        });
}

void editMyInfoViewController::save() {
    // Until the profile has arrived the editable rows are blank, and all four values are sent, so
    // saving now would submit blanks in place of the user's data.
    if (!_profileLoaded) {
        ui::ProgressHUD::showErrorWithStatus(kNotLoadedText, kCheckSeconds);
        return;
    }
    const std::string name = valueForRow(ui::IndexPath::forRow(0, 0));
    const std::string nickname = valueForRow(ui::IndexPath::forRow(1, 0));
    const std::string mobile = valueForRow(ui::IndexPath::forRow(0, 1));
    const std::string email = valueForRow(ui::IndexPath::forRow(1, 1));
    // An empty mobile or email is accepted and sent as empty; the format is tested once something
    // has been entered.
    if (!mobile.empty() && !isMobileNumber(mobile)) {
        ui::ProgressHUD::showErrorWithStatus("请输入正确格式的电话号码", kCheckSeconds);
        return;
    }
    if (!email.empty() && !isValidEmail(email)) {
        ui::ProgressHUD::showErrorWithStatus("请输入正确格式的邮箱账号", kCheckSeconds);
        return;
    }

    ui::ProgressHUD::show();
    // The name goes along although its row cannot be edited. The points are shown in the form but
    // not sent.
    core::Value form = core::Value::dictionary(
        {{"name", name}, {"nickname", nickname}, {"mobile", mobile}, {"email", email}});
    auto weak = weakSelf<editMyInfoViewController>();
    netApi::publicRequestWithValue(form, "userupdate", 0, [weak](std::shared_ptr<ZPResponse> response) {
        if (!ZPResponse::succeeded(response)) {
            ui::ProgressHUD::dismissWithError(ZPResponse::messageOr(response, "修改资料失败"));
            return;
        }
        ui::ProgressHUD::showSuccessWithStatus("修改资料成功", kSavedSeconds);
        // Runs even if the editor has gone, as the server has already made the change; the weak
        // pointer is needed just for the pop below.
        userInfoManager::shared().logIn(response->result["result"]);
        // The editor can disappear during this second, so the delayed callback locks the pointer
        // again.
        core::Scheduler::after(kPopDelay, [weak] {
            auto self = weak.lock();
            if (!self) return;
            // The user may have left the editor already.
            auto* nav = self->navigationController();
            if (nav && nav->topViewController() == self.get()) nav->popViewController(true);
        });
    });
}

// Avatar

void editMyInfoViewController::headerTouched() {
    // The order of the last two titles fixes the indexes that clickedButtonAtIndex tests: 0 is the
    // album, 1 the camera.
    auto sheet = ui::ActionSheet::make("选择阀内", this, "取消", "", {"从相册导入", "拍照"});
    sheet->setStyle(ui::ActionSheetStyle::BlackTranslucent);
    sheet->showInView(view().get());
}

void editMyInfoViewController::clickedButtonAtIndex(ui::ActionSheet&, long index) {
    // Any other index, such as that of the cancel button, does nothing.
    if (index == 0) {
        LocalPhoto();
    } else if (index == 1) {
        takePhoto();
    }
}

void editMyInfoViewController::didFinishPickingMedia(media::ImagePickerController& picker,
                                                     const media::PickedMedia& media) {
    picker.dismissViewController(true);
    // The edited picture takes precedence over the original. With neither, or when the encoding
    // yields nothing, the data is empty and the upload is not started.
    const ui::ImagePtr image = media.editedImage ? media.editedImage : media.originalImage;
    const std::string jpeg = image ? image->jpegData(kJpegQuality) : std::string();
    if (jpeg.empty()) {
        ui::ProgressHUD::showErrorWithStatus("上传头像失败");
        return;
    }
    ui::ProgressHUD::show();
    auto weak = weakSelf<editMyInfoViewController>();
    netApi::updateImagesWith(
        core::Value::dictionary({{"type", "1"}}), {jpeg}, "imageFile", "upfilelist", 0,
        [weak](std::shared_ptr<ZPResponse> response) {
            if (!ZPResponse::succeeded(response)) {
                ui::ProgressHUD::dismissWithError(ZPResponse::messageOr(response, "上传头像失败"));
                return;
            }
            ui::ProgressHUD::showSuccessWithStatus("更新头像成功", kAvatarSeconds);
            // One picture is sent, so the first entry of the returned list is the one wanted.
            const core::Value first = objectAtIndexSafe(response->result["imagelist"], 0);
            // The new path is stored whether or not the editor still exists; refreshing the header
            // is the part that needs it.
            userInfoManager::shared().setHeadphoto(first["imagepath"]);
            if (auto self = weak.lock()) self->_viewHeaer->refresh();
        });
}

// The form

long editMyInfoViewController::numberOfRowsInSection(ui::TableView&, long section) {
    // The counts follow from the titles: three rows in section 0, two in section 1.
    return static_cast<long>(objectAtIndexSafe(_arrayData, static_cast<std::size_t>(section)).size());
}

ui::TableViewCellPtr editMyInfoViewController::cellForRow(ui::TableView& table, const ui::IndexPath& path) {
    // The cast also gives null when nothing could be dequeued, and both cases lead to a new cell.
    auto cell = std::dynamic_pointer_cast<ProfileFieldCell>(table.dequeueReusableCell(kCellIdentifier));
    if (!cell) {
        auto weak = weakSelf<editMyInfoViewController>();
        // The editor owns the table and the table its cells, so the callback must not own the
        // editor.
        cell = ui::View::create<ProfileFieldCell>(kCellIdentifier, this, [weak] {
            if (auto self = weak.lock()) self->useScore();
        });
    }
    ui::TextField& field = cell->field();
    // Cells are reused, so the enabled state, button and text colour are set again for each row.
    // Otherwise a cell that last showed the points would keep its locked, coloured field in an
    // editable row.
    field.setEnabled(true);
    // The points row's field ends where its "使用" button begins.
    const bool pointsRow = path.section == 0 && path.row == 2;
    cell->showUseButton(pointsRow);
    field.setTextColor(cell->textLabel()->textColor());
    const core::Value titles = objectAtIndexSafe(_arrayData, static_cast<std::size_t>(path.section));
    cell->textLabel()->setText(objectAtIndexSafe(titles, static_cast<std::size_t>(path.row)).toString());

    if (path.section == 0 && path.row == 0) {
        // The name is taken from userInfoManager, not from the loaded profile, and is read-only.
        setTextFieldText(field, core::Value(userInfoManager::shared().name()));
        field.setEnabled(false);
    } else if (path.section == 0 && path.row == 2) {
        // Until the profile arrives there are no points to show.
        if (_profileLoaded) {
            // Points of 120 show as "120分".
            field.setText(_dicData["point"].description() + "分");
        } else {
            setTextFieldText(field, core::Value());
        }
        field.setTextColor(hex("#be6760"));
        field.setEnabled(false);
    } else {
        setTextFieldText(field, _dicData[keyForRow(path)]);
    }
    return cell;
}

void editMyInfoViewController::didSelectRow(ui::TableView& table, const ui::IndexPath& path) {
    table.deselectRow(path, true);
}

void editMyInfoViewController::setTextFieldText(ui::TextField& field, const core::Value& text) {
    // Null and empty text look the same to the user: a blank field with the "未填写" placeholder.
    if (isEmptyString(text)) {
        field.setText("");
        field.setPlaceholder("未填写");
    } else {
        field.setText(text.str());
    }
}

std::string editMyInfoViewController::keyForRow(const ui::IndexPath& path) {
    if (path.section == 0 && path.row == 1) return "nickname";
    if (path.section == 1 && path.row == 0) return "mobile";
    if (path.section == 1 && path.row == 1) return "email";
    // An empty key marks the name and points rows, which have no editable entry in the profile;
    // textFieldDidEndEditing relies on it to skip them.
    return {};
}

std::string editMyInfoViewController::valueForRow(const ui::IndexPath& path) const {
    // A row with a cell is read from its field, so text still being typed counts when the user
    // taps save before ending the edit. A row without one falls back to _dicData, where finished
    // edits are kept.
    if (auto cell = _viewTable->cellForRow(path)) {
        if (auto* row = dynamic_cast<ProfileFieldCell*>(cell.get())) return row->field().text();
    }
    if (path.section == 0 && path.row == 0) return userInfoManager::shared().name();
    const core::Value value = _dicData[keyForRow(path)];
    return isEmptyString(value) ? std::string() : value.str();
}

std::optional<ui::IndexPath> editMyInfoViewController::pathOfField(const ui::TextField& field) const {
    // The field sits in the cell's content view, not directly in the cell, so the search climbs
    // the parents to the nearest cell. A field outside any cell gives nothing.
    for (ui::View* v = field.superview(); v; v = v->superview()) {
        if (auto* cell = dynamic_cast<ui::TableViewCell*>(v)) return _viewTable->indexPathForCell(cell);
    }
    return std::nullopt;
}

// Keyboard

bool editMyInfoViewController::textFieldShouldBeginEditing(ui::TextField& field) {
    const auto path = pathOfField(field);
    // The contact rows in section 1 lift the table by 100. Going from "手机:" to "昵称:" brings it
    // back to 0, as does a field whose row is not found.
    setViewTop(path && path->section == 1 ? kLiftedTop : 0);
    return true;
}

bool editMyInfoViewController::textFieldShouldReturn(ui::TextField& field) {
    // Giving up the focus ends the edit, and with it the typed text is written to _dicData.
    field.resignFirstResponder();
    setViewTop(0);
    return true;
}

void editMyInfoViewController::textFieldDidEndEditing(ui::TextField& field) {
    // Kept so that a cell scrolled away and back (or reused) still shows what was typed.
    const auto path = pathOfField(field);
    // Without a row there is no key to store the text under, so it is dropped.
    if (!path) return;
    const std::string key = keyForRow(*path);
    if (!key.empty()) _dicData.set(key, field.text());
}

void editMyInfoViewController::textFieldcancel(ui::TextField&) {
    setViewTop(0);
}

void editMyInfoViewController::setViewTop(double top) {
    // The local pointer goes into the animation and keeps the table alive for it. There is no
    // table before viewDidLoad, and then nothing moves.
    auto table = _viewTable;
    if (!table) return;
    ui::animate(kSlideSeconds, [table, top] { UIViewAdditions::setTop(*table, top); });
}
