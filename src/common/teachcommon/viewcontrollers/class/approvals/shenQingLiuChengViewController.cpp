#include "src/common/teachcommon/viewcontrollers/class/approvals/shenQingLiuChengViewController.h"

#include "platform/ui/overlays/ProgressHUD.h"
#include "src/common/help/CreationUIItemHelper.h"
#include "src/common/help/UIColorCommon.h"
#include "src/common/help/UIItemHelpers.h"
#include "src/common/help/ViewFactories.h"
#include "src/common/net/netApi.h"
#include "src/common/teachcommon/viewcontrollers/class/approvals/ApprovalTypeCell.h"

void shenQingLiuChengViewController::viewDidLoad() {
    BasicViewController::viewDidLoad();
    setTitle("选择申请流程");
    _viewTable = createTableView(view().get(), ui::TableViewStyle::Plain, this, this,
                                 ui::Rect(0, 0, view()->bounds().width(), navContentHeight()));
    _viewTable->setBackgroundColor(UIColorCommon::colorWithHexString("#eeeeee"));
    _viewTable->setTableFooterView(ui::View::create(ui::Rect()));
    _viewTable->setHidden(true);
    getapprovetypelist();
}

void shenQingLiuChengViewController::getapprovetypelist() {
    ui::ProgressHUD::show();
    auto self = sharedSelf<shenQingLiuChengViewController>();
    netApi::publicRequestWithValue(core::Value::dictionary(), "getapprovetypelist", 0, [self](auto response) {
        if (!ZPResponse::succeeded(response)) {
            ui::ProgressHUD::dismissWithError(ZPResponse::messageOr(response, "获取申请类型失败"));
            return;
        }
        ui::ProgressHUD::dismiss();
        self->_viewTable->setHidden(false);
        self->_arrayData = core::Value::array(response->result["typelist"].items());
        self->_viewTable->reloadData();
    });
}

ui::TableViewCellPtr shenQingLiuChengViewController::cellForRow(ui::TableView& table,
                                                                const ui::IndexPath& path) {
    auto cell =
        ApprovalTypeCell::dequeue(table, kCellIdentifier, UIColorCommon::colorWithHexString("#333333"), 16);
    if (path.row == 0) {
        ApprovalTypeCell::fill(*cell, "自由流程", core::Value());
        return cell;
    }
    const core::Value type = objectAtIndexSafe(_arrayData, static_cast<std::size_t>(path.row - 1));
    ApprovalTypeCell::fill(*cell, " " + type["name"].toString(), type["imagepath"]);
    return cell;
}

void shenQingLiuChengViewController::didSelectRow(ui::TableView& table, const ui::IndexPath& path) {
    table.deselectRow(path, true);
    if (path.row == 0 || !block) return;
    block(objectAtIndexSafe(_arrayData, static_cast<std::size_t>(path.row - 1)));
}
