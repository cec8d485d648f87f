/*
 * Loads the parent's groups into a table and opens a group's chat on a tap. viewDidLoad builds the
 * table before it calls getClassZone, since the reply reloads that table. The reply replaces
 * _arrayData, which the rows and the tap read. A tap fills a ChatScreenRequest and sets opening_,
 * which stays set until the request's second callback clears it.
 */
#include "src/chat/contacts/gtoupViewController.h"

#include "platform/ui/base/Screen.h"
#include "platform/ui/overlays/ProgressHUD.h"
#include "src/chat/ChatScreenRequest.h"
#include "src/chat/messagelist/ChatListCell.h"
#include "src/common/help/UIItemHelpers.h"
#include "src/common/help/ViewFactories.h"
#include "src/common/net/netApi.h"

void gtoupViewController::viewDidLoad() {
    BasicViewController::viewDidLoad();
    setTitle("我的群");
    const double w = ui::Screen::bounds().width();
    _viewTable = createTableView(view().get(), ui::TableViewStyle::Plain, this, this,
                                 ui::Rect(0, 0, w, navContentHeight()));
    _viewTable->setTableFooterView(ui::View::create<ui::View>());
    _viewTable->setBackgroundColor(C("#eeeeee"));
    _viewTable->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    getClassZone();
}

void gtoupViewController::getClassZone() {
    ui::ProgressHUD::show();
    auto self = sharedSelf<gtoupViewController>();
    netApi::publicRequestWithValue(
        core::Value::dictionary(), "getgrouplist", 0, [self](std::shared_ptr<ZPResponse> response) {
            // The failure path leaves before _arrayData is touched, so the table keeps what it
            // showed.
            if (!ZPResponse::succeeded(response)) {
                // Not an empty list: the parent learns it failed.
                ui::ProgressHUD::dismissWithError(ZPResponse::messageOr(response, kFailureText));
                return;
            }
            ui::ProgressHUD::dismiss();
            const core::Value list = response->result.get("grouplist");
            // A reply without a usable list counts as no groups, and _arrayData remains an array
            // for size() and at().
            self->_arrayData = list.isArray() ? list : core::Value::array();
            self->_viewTable->reloadData();
        });
}

long gtoupViewController::numberOfRowsInSection(ui::TableView&, long) {
    return static_cast<long>(_arrayData.size());
}

std::optional<double> gtoupViewController::heightForRow(ui::TableView&, const ui::IndexPath&) {
    // The cell class gives the height, so a change to its layout needs no second change here.
    return ChatListCell::heightForRow();
}

ui::TableViewCellPtr gtoupViewController::cellForRow(ui::TableView& table, const ui::IndexPath& path) {
    auto cell = std::dynamic_pointer_cast<ChatListCell>(table.dequeueReusableCell(ChatListCell::kIdentifier));
    if (!cell) cell = ui::View::create<ChatListCell>();
    const core::Value group = _arrayData.at(static_cast<std::size_t>(path.row));
    cell->setName(group["name"].toString());
    cell->setImageURL(group["imagepath"].toString());
    return cell;
}

void gtoupViewController::didSelectRow(ui::TableView& table, const ui::IndexPath& path) {
    table.deselectRow(path, true);
    const core::Value group = _arrayData.at(static_cast<std::size_t>(path.row));
    const std::string groupId = group["groupid"].toString();
    // A group without an id has no conversation to open, and while one group is still opening
    // further taps are dropped.
    if (groupId.empty() || opening_) return;
    ChatScreenRequest request;
    request.chatter = groupId;
    request.isGroup = true;
    request.title = group["name"].toString();
    request.groupHead = group["imagepath"].toString();
    request.isInMessageList = true;
    // Set before the call: if the callback ran inside it, setting the flag afterwards would leave
    // it true and block later taps.
    opening_ = true;
    auto self = sharedSelf<gtoupViewController>();
    // The controller is passed as a function, so it is looked up when it is needed and not at the
    // time of the tap. Both functions hold the screen strongly, so it outlasts the wait.
    request.openWhenCurrent([self] { return self->navigationController(); },
                            [self] { self->opening_ = false; });
}
