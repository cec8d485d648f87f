/*
 * Loads the application types and passes the tapped one to the opener. viewDidLoad builds the
 * table first and then calls getdata, whose answer is appended to _arrayData and shown by a
 * reload. cellForRow and didSelectRow both index that array by row, so the row tapped is the type
 * handed over.
 */
#include "src/common/teachcommon/viewcontrollers/class/approvals/selectShenQingTypeViewController.h"

#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/overlays/ProgressHUD.h"
#include "src/common/help/CreationUIItemHelper.h"
#include "src/common/help/UIColorCommon.h"
#include "src/common/help/UIImageViewRemote.h"
#include "src/common/help/UIItemHelpers.h"
#include "src/common/help/ViewFactories.h"
#include "src/common/net/netApi.h"
#include "src/common/teachcommon/viewcontrollers/class/approvals/ApprovalTypeCell.h"

void selectShenQingTypeViewController::viewDidLoad() {
    BasicViewController::viewDidLoad();
    setTitle("选择申请类型");
    _viewTable = createTableView(view().get(), ui::TableViewStyle::Plain, this, this,
                                 ui::Rect(0, 0, view()->bounds().width(), tabContentHeight()));
    _viewTable->setBackgroundColor(UIColorCommon::colorWithHexString("#eeeeee"));
    getdata();
}

void selectShenQingTypeViewController::getdata() {
    ui::ProgressHUD::show();
    // The callback holds this reference, so the controller and its table still exist when the
    // answer arrives, even if the user has gone back.
    auto self = sharedSelf<selectShenQingTypeViewController>();
    netApi::publicRequestWithValue(core::Value::dictionary(), "getapprovetypelist", 0, [self](auto response) {
        if (!ZPResponse::succeeded(response)) {
            ui::ProgressHUD::dismissWithError(ZPResponse::messageOr(response, "获取申请类型失败"));
            return;
        }
        ui::ProgressHUD::dismiss();
        // Types are appended in the order of the answer, which is therefore the order of the rows.
        for (const auto& type : response->result["typelist"].items()) self->_arrayData.append(type);
        self->_viewTable->reloadData();
    });
}

ui::TableViewCellPtr selectShenQingTypeViewController::cellForRow(ui::TableView& table,
                                                                  const ui::IndexPath& path) {
    auto cell = ApprovalTypeCell::dequeue(table, kCellIdentifier, ui::Color::black(), 15);
    const core::Value type = objectAtIndexSafe(_arrayData, static_cast<std::size_t>(path.row));
    // Runs for new and reused cells alike, so a cell taken over from another row gets this type's
    // name and picture.
    ApprovalTypeCell::fill(*cell, type["name"].toString(), type["imagepath"]);
    return cell;
}

void selectShenQingTypeViewController::didSelectRow(ui::TableView& table, const ui::IndexPath& path) {
    table.deselectRow(path, true);
    if (!b) return;
    // The callback runs before the pop, so the opener already holds the type when it comes back
    // into view.
    b(objectAtIndexSafe(_arrayData, static_cast<std::size_t>(path.row)));
    if (auto* nav = navigationController()) nav->popViewController(true);
}
