/*
 * Loads the possible approvers and turns taps into one choice or several. getdata appends the
 * answered users to _arrayData, which the rows read. In single mode didSelectRow calls b and pops
 * the screen. In multiple mode it adds the user to array_ or removes it and reloads, so that
 * cellForRow redraws the ticks, and rightBtnClicked later passes array_ to bm.
 */
#include "src/common/teachcommon/viewcontrollers/class/approvals/selctPeopleViewController.h"

#include "platform/ui/base/Screen.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/overlays/ProgressHUD.h"
#include "src/common/help/CreationUIItemHelper.h"
#include "src/common/help/UIColorCommon.h"
#include "src/common/help/UIItemHelpers.h"
#include "src/common/help/ViewFactories.h"
#include "src/common/net/netApi.h"
#include "src/common/views/MemberCell.h"

void selctPeopleViewController::viewDidLoad() {
    BasicViewController::viewDidLoad();
    setTitle("选择审批人");
    // Read once here, so switching allowMutable on after loading would let rows be ticked without
    // a button to confirm them.
    if (allowMutable) showRightBtnWithTitle("确定");
    _viewTable = createTableView(view().get(), ui::TableViewStyle::Plain, this, this,
                                 ui::Rect(0, 0, ui::Screen::bounds().width(), navContentHeight()));
    _viewTable->setTableFooterView(ui::View::create(ui::Rect()));
    _viewTable->setBackgroundColor(UIColorCommon::colorWithHexString("#eeeeee"));
    hideTbaleViewLine(*_viewTable);
    getdata();
}

void selctPeopleViewController::getdata() {
    ui::ProgressHUD::show();
    auto self = sharedSelf<selctPeopleViewController>();
    netApi::publicRequestWithValue(core::Value::dictionary(), "getapproveslist", 0, [self](auto response) {
        if (!ZPResponse::succeeded(response)) {
            ui::ProgressHUD::dismissWithError(ZPResponse::messageOr(response, "获取审批人失败"));
            return;
        }
        ui::ProgressHUD::dismiss();
        for (const auto& user : response->result["userlist"].items()) self->_arrayData.append(user);
        self->_viewTable->reloadData();
    });
}

ui::TableViewCellPtr selctPeopleViewController::cellForRow(ui::TableView& table, const ui::IndexPath& path) {
    auto cell = std::dynamic_pointer_cast<MemberCell>(table.dequeueReusableCell(kCellIdentifier));
    if (!cell) cell = ui::View::create<MemberCell>(kCellIdentifier);
    const core::Value user = objectAtIndexSafe(_arrayData, static_cast<std::size_t>(path.row));
    cell->fill(user);
    // Uses the same lookup as didSelectRow, so the tick shown and the effect of the next tap
    // agree.
    const bool ticked = allowMutable && array_.indexOfIdentical(user) != core::Value::npos;
    // The null accessory matters as well: a reused cell may still carry the tick of the row it
    // showed before.
    cell->setAccessoryView(ticked ? createImageView(nullptr, "selecr_arrow", ui::Rect(0, 0, 22, 22))
                                  : nullptr);
    return cell;
}

void selctPeopleViewController::didSelectRow(ui::TableView& table, const ui::IndexPath& path) {
    table.deselectRow(path, true);
    const core::Value user = objectAtIndexSafe(_arrayData, static_cast<std::size_t>(path.row));
    if (user.isNull()) return;
    if (!allowMutable) {
        if (!b) return;
        b(user);
        if (auto* nav = navigationController()) nav->popViewController(true);
        return;
    }
    if (!bm) return;
    // A tap toggles. Tapping A, B and then A leaves only B; tapping A once more puts it after B,
    // because a user is appended at the end.
    const std::size_t at = array_.indexOfIdentical(user);
    if (at != core::Value::npos) {
        array_.removeAt(at);
    } else {
        array_.append(user);
    }
    table.reloadData();
}

void selctPeopleViewController::rightBtnClicked(ui::Button*) {
    // Comes before the test of bm, so confirming with nothing ticked shows the message and stays
    // on the screen.
    if (array_.empty()) {
        ui::ProgressHUD::showErrorWithStatus("请选择至少一个审批人", 2);
        return;
    }
    if (!bm) return;
    bm(array_);
    if (auto* nav = navigationController()) nav->popViewController(true);
}
