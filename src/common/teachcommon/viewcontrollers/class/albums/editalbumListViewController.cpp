/*
 * Edits the name and description of an album, either to create one or to change or delete an
 * existing one. The type, read when the view loads, settles what the large button does: it creates
 * the album, or asks and then deletes it, while saving moves to the right button. Creating and
 * saving both pass through check() first. Each request keeps the screen alive until its reply.
 * Success leaves the screen, whereas failure shows a message and keeps the entered text for
 * another try.
 */
#include "src/common/teachcommon/viewcontrollers/class/albums/editalbumListViewController.h"

#include "platform/core/Strings.h"
#include "platform/ui/base/Screen.h"
#include "platform/ui/overlays/ProgressHUD.h"
#include "src/common/MultiLayerNavigation/UINavigationControllerAdditions.h"
#include "src/common/controllers/baseAppDelegate.h"
#include "src/common/controllers/registerLogInCommonUI.h"
#include "src/common/help/CreationUIItemHelper.h"
#include "src/common/help/UIItemHelpers.h"
#include "src/common/help/UIViewAdditions.h"
#include "src/common/help/ViewFactories.h"
#include "src/common/net/netApi.h"
#include "src/common/teachcommon/viewcontrollers/class/albums/albumImageListViewController1.h"

namespace {

using V = UIViewAdditions;

constexpr double kCheckSeconds = 1;

}  // namespace

void editalbumListViewController::viewDidLoad() {
    BasicViewController::viewDidLoad();
    setTitle(type == kCreate ? "创建相册" : "编辑相册");
    const double w = ui::Screen::bounds().width();
    auto box = createColorView(view().get(), ui::Color::white(), ui::Rect(15, 20, w - 30, 90));
    box->setCornerRadius(5);
    box->setUserInteractionEnabled(true);
    textName_ = makeField(box.get(), 12, "相册名称(10个字以内)", "相册名称：");
    textDes_ = makeField(box.get(), V::bottom(*textName_) + 15, "相册描述信息", "相册描述：");
    // The box runs from 20 to 110, so its new height is 110 + 5 = 115. The second field ends at 52
    // + 15 + 40 = 107 inside it, which leaves 8 points below.
    V::setHeight(*box, V::bottom(*box) + 5);

    btnOK_ = registerLogInCommonUI::createBtnWithText(view().get(), "创建相册");
    // Placed from the box's final height, so this has to follow the resizing: the top is at 20 +
    // 115 + 31 = 166.
    btnOK_->setFrame(
        ui::Rect(V::left(*box), V::bottom(*box) + 31, V::width(*box), V::height(*textName_) + 5));
    // The screen owns the button and the keyboard helper, so their callbacks hold it weakly; a
    // strong reference would form a cycle and keep it from being freed.
    auto weak = weakSelf<editalbumListViewController>();
    btnOK_->addTarget(ui::ControlEventTouchUpInside, [weak] {
        if (auto self = weak.lock()) self->OK();
    });

    // The opener must have set type and data before the view loads, as the fields are filled just
    // once, here.
    if (type == kEdit) {
        btnOK_->setTitle("删除相册", ui::ControlStateNormal);
        showRightBtnWithTitle("保存");
        textName_->setText(data["title"].toString());
        textDes_->setText(data["content"].toString());
    }
    lift_ = std::make_unique<KeyboardLift>(view(), [weak]() -> ui::View* {
        auto self = weak.lock();
        if (!self) return nullptr;
        // Falls back to the name field whenever the description doesn't have the focus.
        return self->textDes_->isFirstResponder() ? self->textDes_.get() : self->textName_.get();
    });
}

std::shared_ptr<ui::TextField> editalbumListViewController::makeField(ui::View* box, double y,
                                                                      const std::string& placeholder,
                                                                      const std::string& label) {
    auto field = createTextField(box, this, core::Value(placeholder), ui::KeyboardType::Default,
                                 ui::TextAlignment::Left, ui::Rect(5, y, box->bounds().width() - 10, 40), 0);
    auto name = createLabel(nullptr, label, C("#5f5f5f"), systemFont(15), ui::TextAlignment::Left,
                            ui::Rect(0, 0, 85, V::height(*field)));
    // As the field's left view the caption takes up 85 points, and typed text starts after it.
    field->setLeftView(name);
    return field;
}

// Tests run in order and only the first refusal is shown, so an empty name is reported before an
// empty description or an overlong name.
bool editalbumListViewController::check() {
    const char* refusal = nullptr;
    if (isEmptyString(core::Value(textName_->text()))) {
        refusal = "请填写相册名称";
    } else if (isEmptyString(core::Value(textDes_->text()))) {
        refusal = "请填写相册描述信息";
    } else if (core::utf16Length(textName_->text()) > kMaxNameLength) {
        refusal = "相册名称最多十个字符，请重新输入";
    }
    if (!refusal) return true;
    ui::ProgressHUD::showErrorWithStatus(refusal, kCheckSeconds);
    return false;
}

void editalbumListViewController::OK() {
    if (type == kEdit) {
        // A deletion asks first; what the fields hold does not matter to it.
        ui::AlertView::make("注意", "确定要删除这个相册么?", this, "确定", {"取消"})->show();
        return;
    }
    if (!check()) return;
    // The list opens this screen for creation without an ID, so the class comes from the app's
    // shared state. No request goes out without one.
    const std::string classId = baseAppDelegate::shared().classID();
    if (classId.empty()) return;
    ui::ProgressHUD::show();
    const core::Value form = core::Value::dictionary({{"classid", classId},
                                                      {"type", isTimeAlbumList ? "2" : "1"},
                                                      {"title", textName_->text()},
                                                      {"content", textDes_->text()}});
    auto self = sharedSelf<editalbumListViewController>();
    netApi::publicRequestWithValue(form, "addalbum", 0, [self](std::shared_ptr<ZPResponse> response) {
        // A successful reply without an id is treated as a failure too, because the photo screen
        // opened next can't work without it.
        const core::Value id =
            ZPResponse::succeeded(response) ? response->result["result"]["id"] : core::Value();
        if (isEmptyString(id)) {
            ui::ProgressHUD::dismissWithError(ZPResponse::messageOr(response, "创建相册失败"));
            return;
        }
        ui::ProgressHUD::dismiss();
        auto photos = ui::ViewController::create<albumImageListViewController1>();
        photos->ID = id.str();
        photos->isTimeAlbumList = self->isTimeAlbumList;
        photos->viewTitle = self->textName_->text();
        // Fetched before the push, while this screen is still the one on top; it may be null, and
        // then nothing is removed from the stack.
        ui::NavigationController* nav = self->navigationController();
        self->pushViewController(photos, true);
        // Back from the new album leads to the list, not here.
        if (nav) UINavigationControllerAdditions::removeViewController(*nav, self.get());
    });
}

void editalbumListViewController::clickedButtonAtIndex(ui::AlertView&, long index) {
    // Index 0 is "确定"; "取消" comes after it and leaves the album alone.
    if (index == 0) deleteAlbum();
}

void editalbumListViewController::deleteAlbum() {
    // Taken from the album dictionary the opener passed, not from ID.
    const core::Value id = data["id"];
    if (isEmptyString(id)) return;
    ui::ProgressHUD::show();
    auto self = sharedSelf<editalbumListViewController>();
    netApi::publicRequestWithValue(
        core::Value::dictionary({{"albumid", id}}), "deletealbum", 0,
        [self](std::shared_ptr<ZPResponse> response) {
            if (!ZPResponse::succeeded(response)) {
                ui::ProgressHUD::dismissWithError(ZPResponse::messageOr(response, "删除相册失败"));
                return;
            }
            // The message is still up when the list reappears; the list sees that success state
            // and reloads without covering it with its own progress display.
            ui::ProgressHUD::showSuccessWithStatus("删除成功", 1);
            self->back(nullptr);
        });
}

void editalbumListViewController::rightBtnClicked(ui::Button*) {
    // check() runs first, so a refused field is reported even when ID is empty.
    if (!check() || isEmptyString(core::Value(ID))) return;
    ui::ProgressHUD::show();
    // The album id alone names the target; class and album type are sent only on creation.
    const core::Value form = core::Value::dictionary(
        {{"albumid", ID}, {"title", textName_->text()}, {"content", textDes_->text()}});
    auto self = sharedSelf<editalbumListViewController>();
    netApi::publicRequestWithValue(form, "updatealbum", 0, [self](std::shared_ptr<ZPResponse> response) {
        if (!ZPResponse::succeeded(response)) {
            ui::ProgressHUD::dismissWithError(ZPResponse::messageOr(response, "保存相册信息失败"));
            return;
        }
        ui::ProgressHUD::showSuccessWithStatus("保存成功", 1);
        self->back(nullptr);
    });
}
