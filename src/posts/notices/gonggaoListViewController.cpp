/*
 * Loads one category's notices page by page into _arrayData, from which the table methods build
 * rows, open the detail screen and delete. refrshTag steers reloading: a "1" found when the screen
 * appears starts the refresh header, and the tag then goes back to "0". ID and type name the
 * category and have to be set before the screen is shown, because the requests and the publish
 * button depend on them.
 */
#include "src/posts/notices/gonggaoListViewController.h"

#include "platform/ui/base/Screen.h"
#include "platform/ui/lists/RefreshHeader.h"
#include "platform/ui/overlays/ProgressHUD.h"
#include "src/common/controllers/ScreenProperties.h"
#include "src/common/controllers/ScreenRegistry.h"
#include "src/common/controllers/itemHadSeeManager.h"
#include "src/common/controllers/userInfoManager.h"
#include "src/common/help/CreationUIItemHelper.h"
#include "src/common/help/UIImageViewRemote.h"
#include "src/common/help/UIItemHelpers.h"
#include "src/common/help/UIViewAdditions.h"
#include "src/common/help/ViewFactories.h"
#include "src/common/net/netApi.h"
#include "src/posts/detail/PostOpeners.h"
#include "src/posts/detail/gonggaoDetailViewController.h"
#include "src/posts/notices/NoticeRequests.h"
#include "src/posts/notices/gonggaoListCell.h"

namespace {}  // namespace

gonggaoListViewController::gonggaoListViewController() {
    showHeader = true;
}

void gonggaoListViewController::registerScreen() {
    ScreenRegistry::registerScreen("gonggaoListViewController", [](const core::Value& properties) {
        auto screen = ui::ViewController::create<gonggaoListViewController>();
        ScreenProperties::applyBasic(*screen, properties);
        screen->type = ScreenProperties::text(properties, "type");
        screen->setTitle(ScreenProperties::text(properties, "title"));
        return screen;
    });
}

void gonggaoListViewController::viewDidLoad() {
    BasicViewController::viewDidLoad();
    _viewTable = createTableView(view().get(), ui::TableViewStyle::Plain, this, this,
                                 ui::Rect(0, 0, ui::Screen::bounds().width(), navContentHeight()));
    _viewTable->setBackgroundColor(C("#eeeeee"));
    _viewTable->setTableFooterView(ui::View::create(ui::Rect()));
    showRefrsh();
    // Decided once, when the view loads, so a type set later does not bring the button. A user of
    // type "2" gets it in a category of type "3" but not in one of type "2".
    if (NoticeRequests::mayPublish(userInfoManager::shared().stingUsertype(), type)) {
        // Sized before the bar takes it, so that the bar places it at its final size.
        _btnRight->setFrame(ui::Rect(0, 0, 60, 44));
        showRightBtnWithTitle("发公告")->setTitleColor(C("#229c73"), ui::ControlStateNormal);
    }
    // The first appearance loads the first page.
    refrshTag.setString("1");
}

void gonggaoListViewController::viewWillAppear(bool animated) {
    BasicViewController::viewWillAppear(animated);
    if (refrshTag.str() == "1") {
        if (auto header = _viewTable->refreshHeader()) header->beginRefreshing();
        // Back to "0", so that coming back from a notice does not fetch again unless the tag has
        // been set to "1" meanwhile.
        refrshTag.setString("0");
    }
    // Needed even without a refresh: cellForRow asks again which notices were seen, so the dot of
    // one just opened can go.
    _viewTable->reloadData();
}

void gonggaoListViewController::getdata() {
    const std::string userid = userInfoManager::shared().userid();
    // A refresh may already be running when this is called, so it has to be ended here too; no
    // request will do it.
    if (userid.empty() || ID.empty()) {
        endRefrsh();
        return;
    }
    ui::ProgressHUD::show();
    const core::Value form = core::Value::dictionary({{"userid", userid},
                                                      {"noticeid", ID},
                                                      {"classid", NoticeRequests::classID()},
                                                      {"type", userInfoManager::shared().stingUsertype()},
                                                      {"startpage", startPageText()}});
    // The callback holds the screen through self, so it can still use the list and the table if
    // the user has left before the answer comes.
    auto self = sharedSelf<gonggaoListViewController>();
    netApi::publicRequestWithValue(
        form, "getnoticecontlist", 0, [self](std::shared_ptr<ZPResponse> response) {
            const core::Value page =
                ZPResponse::succeeded(response) ? response->result["contentlist"] : core::Value();
            if (ZPResponse::succeeded(response)) {
                ui::ProgressHUD::dismiss();
                // checkRefrah gets the page before its rows are in _arrayData. The loop below only
                // appends, so nothing in this method itself empties the list.
                self->checkRefrah(page);
                for (const auto& row : page.items()) self->_arrayData.append(mutableDeepCopy(row));
                self->_viewTable->reloadData();
            } else {
                ui::ProgressHUD::dismissWithError(
                    ZPResponse::messageOr(response, NoticeRequests::kLoadFailure));
            }
            // Runs after success and failure alike; a failed load leaves the rows already listed
            // in place.
            self->endRefrsh();
        });
}

void gonggaoListViewController::rightBtnClicked(ui::Button*) {
    if (userInfoManager::shared().stingUsertype() == "2" && userInfoManager::shared().joinclass() == 0) {
        showAlertMessage("请先加入班级");
        return;
    }
    // The composer is made by its registered name, and nothing is pushed when the registry returns
    // none.
    const core::Value properties =
        core::Value::dictionary({{"refrshTag", refrshTag}, {"type", type}, {"ID", ID}});
    if (auto composer = ScreenRegistry::make("newGonggaoViewController", properties))
        PostOpeners::push(this, composer);
}

long gonggaoListViewController::numberOfRowsInSection(ui::TableView&, long) {
    return static_cast<long>(_arrayData.size());
}

ui::TableViewCellPtr gonggaoListViewController::cellForRow(ui::TableView& table, const ui::IndexPath& path) {
    auto cell = std::dynamic_pointer_cast<gonggaoListCell>(table.dequeueReusableCell(kCellIdentifier));
    // showHeader counts only when a cell is made; cells taken from the table for reuse keep the
    // layout they were built with.
    if (!cell) cell = ui::View::create<gonggaoListCell>(kCellIdentifier, showHeader);
    const core::Value row = _arrayData.at(static_cast<std::size_t>(path.row));
    // The user id is part of the key, so each account has its own seen marks: user 1001 looks
    // under "itemtypegonggao1001".
    const std::string kind = "itemtypegonggao" + userInfoManager::shared().userid();
    cell->fill(row, itemHadSeeManager::shared().isItemHadSeen(core::Value(kind), row["id"]));
    return cell;
}

void gonggaoListViewController::didSelectRow(ui::TableView& table, const ui::IndexPath& path) {
    table.deselectRow(path, true);
    const core::Value row = _arrayData.at(static_cast<std::size_t>(path.row));
    auto detail = ui::ViewController::create<gonggaoDetailViewController>();
    detail->ID = row["id"].toString();
    detail->type = gonggaoDetailViewController::kNotice;
    detail->data = row;
    detail->gongGaoType = type;
    // Two ids go along: detail->ID is the notice's own, while noticeid is the category's, as in
    // the request of getdata.
    detail->noticeid = ID;
    detail->refrshTag = refrshTag;
    PostOpeners::push(this, detail);
}

std::optional<ui::TableViewCellEditingStyle> gonggaoListViewController::editingStyleForRow(
    ui::TableView&, const ui::IndexPath& path) {
    // ListItems::Rows because a notice's index in _arrayData is path.row; commitEditingStyle has
    // to pass the same.
    return ownItemEditingStyle(path, ListItems::Rows);
}

bool gonggaoListViewController::canEditRow(ui::TableView& table, const ui::IndexPath& path) {
    // An empty style compares unequal to Delete, so such a row cannot be edited.
    return editingStyleForRow(table, path) == ui::TableViewCellEditingStyle::Delete;
}

void gonggaoListViewController::commitEditingStyle(ui::TableView&, ui::TableViewCellEditingStyle style,
                                                   const ui::IndexPath& path) {
    deleteOwnItem(style, path, "deletenotice", "noticeid", "删除公告失败", ListItems::Rows);
}
