/*
 * Fetches the download record of one file and shows it as two half-width tables, both served by
 * this controller. viewDidLoad builds the tables and then asks for the data; the reply is split
 * into two lists in dicData_, and both tables reload from it. The data source methods tell the
 * tables apart by address, through getDataFromView. The group and file ids must be set before the
 * view loads, because the request is sent from there.
 */
#include "src/common/teachcommon/viewcontrollers/class/files/whoDownloadFileViewController.h"

#include "platform/ui/base/Screen.h"
#include "platform/ui/overlays/ProgressHUD.h"
#include "src/common/help/CreationUIItemHelper.h"
#include "src/common/help/UIColorCommon.h"
#include "src/common/help/UIItemHelpers.h"
#include "src/common/help/ViewFactories.h"
#include "src/common/net/netApi.h"
#include "src/common/views/PictureCell.h"

void whoDownloadFileViewController::viewDidLoad() {
    BasicViewController::viewDidLoad();
    setTitle("下载人数");
    // Side by side, each under its heading.
    const double half = view()->bounds().width() / 2;
    const ui::Color grey = UIColorCommon::colorWithHexString("#eeeeee");
    viewTable1_ = createTableView(view().get(), ui::TableViewStyle::Plain, this, this,
                                  ui::Rect(0, 0, half, tabContentHeight()));
    viewTable2_ = createTableView(view().get(), ui::TableViewStyle::Plain, this, this,
                                  ui::Rect(half, 0, half, tabContentHeight()));
    for (auto* table : {viewTable1_.get(), viewTable2_.get()}) {
        table->setBackgroundColor(grey);
        // An empty footer stops a plain table from drawing separators for the blank rows below its
        // last member.
        table->setTableFooterView(ui::View::create(ui::Rect()));
    }
    // Added after the tables, so it is drawn on top of their shared edge instead of being hidden
    // under them.
    createLineView(view().get(), ui::Rect(half, 0, 0.5, tabContentHeight()));
    getdata();
}

void whoDownloadFileViewController::getdata() {
    ui::ProgressHUD::show();
    const core::Value form = core::Value::dictionary({{"groupid", groupid}, {"fileid", fileid}});
    // The strong reference keeps the controller, and with it both tables, alive until the reply
    // has been handled, even if the screen was left meanwhile.
    auto self = sharedSelf<whoDownloadFileViewController>();
    netApi::publicRequestWithValue(form, "getdownloadlist", 0, [self](auto response) {
        // A failure returns before dicData_ is touched, so the tables keep what they showed.
        if (!ZPResponse::succeeded(response)) {
            ui::ProgressHUD::dismissWithError(ZPResponse::messageOr(response, "获取下载记录失败"));
            return;
        }
        ui::ProgressHUD::dismiss();
        // A list that is absent or not an array becomes an empty array, so one missing key empties
        // only its own table.
        auto list = [&](const char* key) {
            const core::Value members = response->result[key];
            return members.isArray() ? members : core::Value::array();
        };
        self->dicData_.set("0", list("isdowns"));
        self->dicData_.set("1", list("nodowns"));
        self->viewTable1_->reloadData();
        self->viewTable2_->reloadData();
    });
}

// Compares addresses: the first table reads "0", and a table that is not the first reads "1".
// Before the reply dicData_ has neither key, so the array check turns the result into an empty
// list and the table reports 0 rows.
core::Value whoDownloadFileViewController::getDataFromView(const ui::TableView& table) const {
    const core::Value list = dicData_[&table == viewTable1_.get() ? "0" : "1"];
    return list.isArray() ? list : core::Value::array();
}

long whoDownloadFileViewController::numberOfRowsInSection(ui::TableView& table, long) {
    return static_cast<long>(getDataFromView(table).size());
}

ui::TableViewCellPtr whoDownloadFileViewController::cellForRow(ui::TableView& table,
                                                               const ui::IndexPath& path) {
    auto cell = PictureCell::reused(table, kCellIdentifier);
    if (!cell) {
        cell = ui::View::create<PictureCell>(ui::TableViewCellStyle::Subtitle, kCellIdentifier,
                                             ui::Rect(10, 8, 30, 30), 15);
        // Font and colour are the same for each member, so they are set only when a cell is made;
        // the name and picture below are set on each use, because a reused cell still carries
        // another member's.
        cell->textLabel()->setFont(ui::Font::systemFont(15));
        cell->textLabel()->setTextColor(UIColorCommon::colorWithHexString("#686868"));
    }
    const core::Value member = objectAtIndexSafe(getDataFromView(table), static_cast<std::size_t>(path.row));
    cell->textLabel()->setText(member["username"].toString());
    cell->showPicture(member["headphoto"]);
    return cell;
}

ui::ViewPtr whoDownloadFileViewController::viewForHeaderInSection(ui::TableView& table, long) {
    const double half = ui::Screen::bounds().width() / 2;
    auto header = createColorView(nullptr, ui::Color::white(), ui::Rect(0, 0, half, 46));
    createLabel(header.get(), &table == viewTable1_.get() ? "已下载成员" : "未下载成员", ui::Color::black(),
                ui::Font::systemFont(15), ui::TextAlignment::Center, ui::Rect(0, 0, half, 46));
    return header;
}

void whoDownloadFileViewController::didSelectRow(ui::TableView& table, const ui::IndexPath& path) {
    table.deselectRow(path, true);
}
