/*
 * Loads a forum's topics page by page into _arrayData, from which the table is fed. Cells and the
 * detail screen get the row itself, so what they write into it shows once viewWillAppear reloads
 * the table. The forum's id has to be set before the view loads, because viewDidLoad sends the
 * first request. The composer is handed refrshTag, and a "1" found in it at the next appearance
 * starts a refresh.
 */
#include "src/posts/community/themeShowViewController.h"

#include "platform/ui/base/Screen.h"
#include "platform/ui/lists/RefreshHeader.h"
#include "platform/ui/overlays/ProgressHUD.h"
#include "src/common/controllers/ScreenProperties.h"
#include "src/common/controllers/ScreenRegistry.h"
#include "src/common/help/CreationUIItemHelper.h"
#include "src/common/help/UIItemHelpers.h"
#include "src/common/help/ViewFactories.h"
#include "src/common/net/netApi.h"
#include "src/posts/community/themeShowTableViewCell.h"
#include "src/posts/detail/PostOpeners.h"
#include "src/posts/detail/gonggaoDetailViewController.h"

void themeShowViewController::registerScreen() {
    ScreenRegistry::registerScreen("themeShowViewController", [](const core::Value& properties) {
        auto screen = ui::ViewController::create<themeShowViewController>();
        ScreenProperties::applyBasic(*screen, properties);
        // Filled in here rather than after opening, because getdata sends nothing while the id is
        // empty.
        screen->id = ScreenProperties::text(properties, "id");
        screen->setTitle(ScreenProperties::text(properties, "title"));
        return screen;
    });
}

void themeShowViewController::viewDidLoad() {
    BasicViewController::viewDidLoad();
    const double w = ui::Screen::bounds().width();
    _viewTable = createTableView(view().get(), ui::TableViewStyle::Plain, this, this,
                                 ui::Rect(0, 0, w, navContentHeight()));
    _viewTable->setTableFooterView(ui::View::create(ui::Rect()));
    _viewTable->setBackgroundColor(C("#eeeeee"));
    // A clear strip, 18 high, that lets the table's grey show above the first row.
    auto gap = ui::View::create(ui::Rect(0, 0, w, 18));
    gap->setBackgroundColor(ui::Color::clear());
    _viewTable->setTableHeaderView(gap);
    // Sized before the bar takes it, so that the bar places it at its final size.
    _btnRight->setFrame(ui::Rect(0, 0, 60, 44));
    showRightBtnWithTitle("发话题")->setTitleColor(C("#229c73"), ui::ControlStateNormal);
    showRefrsh();
    getdata();
}

void themeShowViewController::viewWillAppear(bool animated) {
    BasicViewController::viewWillAppear(animated);
    // Counts the like toggle or the detail screen wrote into the rows show.
    _viewTable->reloadData();
    if (refrshTag.str() == "1") {
        if (auto header = _viewTable->refreshHeader()) header->beginRefreshing();
        // Reset even when there is no header to start, so that one "1" causes one refresh and
        // later returns, from a topic for instance, only redraw the rows.
        refrshTag.setString("0");
    }
}

void themeShowViewController::getdata() {
    // No forum, no request; endRefrsh is still called, as it is after a reply of either kind.
    if (id.empty()) {
        endRefrsh();
        return;
    }
    ui::ProgressHUD::show();
    const core::Value form = core::Value::dictionary({{"forumid", id}, {"startpage", startPageText()}});
    // The callback holds the screen strongly, so self is still valid when the reply comes after
    // the user has left.
    auto self = sharedSelf<themeShowViewController>();
    netApi::publicRequestWithValue(form, "gettopiclist", 0, [self](std::shared_ptr<ZPResponse> response) {
        if (ZPResponse::succeeded(response)) {
            ui::ProgressHUD::dismiss();
            const core::Value page = response->result["topiclist"];
            self->checkRefrah(page);
            // Each row becomes a mutable record of the list's own, which the like toggle and the
            // detail screen can write into. The loop only appends, so rows already in the array
            // keep their places.
            for (const auto& row : page.items()) self->_arrayData.append(mutableDeepCopy(row));
            self->_viewTable->reloadData();
        } else {
            // A failed load leaves _arrayData as it was, and the topics already shown stay.
            ui::ProgressHUD::dismissWithError(ZPResponse::messageOr(response, kLoadFailure));
        }
        self->endRefrsh();
    });
}

void themeShowViewController::rightBtnClicked(ui::Button*) {
    // The composer opens at once only when the check returns true; after a sign-in, hadLogin opens
    // it instead.
    if (ifNotLoginShowPromptDlg()) enterNewSubjet();
}

void themeShowViewController::hadLogin() {
    enterNewSubjet();
}

void themeShowViewController::enterNewSubjet() {
    const core::Value properties = core::Value::dictionary({{"forumid", id}, {"refrshTag", refrshTag}});
    // When the registry makes no screen, nothing is pushed and the list stays in front.
    if (auto composer = ScreenRegistry::make("newSubjectViewController", properties))
        PostOpeners::push(this, composer);
}

long themeShowViewController::numberOfRowsInSection(ui::TableView&, long) {
    return static_cast<long>(_arrayData.size());
}

std::optional<double> themeShowViewController::heightForRow(ui::TableView&, const ui::IndexPath&) {
    // The height depends on the screen's width alone, so it is the same for each row: 100 on a
    // screen 375 wide, 90 on one 400 wide.
    return themeShowTableViewCell::rowHeight();
}

ui::TableViewCellPtr themeShowViewController::cellForRow(ui::TableView& table, const ui::IndexPath& path) {
    auto reused = table.dequeueReusableCell(themeShowTableViewCell::kIdentifier);
    auto cell = std::dynamic_pointer_cast<themeShowTableViewCell>(reused);
    // The cast gives null both when no cell waits for reuse and when the waiting one is of another
    // type; a new cell is made in either case.
    if (!cell) {
        cell = ui::View::create<themeShowTableViewCell>(ui::TableViewCellStyle::Default,
                                                        themeShowTableViewCell::kIdentifier);
    }
    cell->setData(objectAtIndexSafe(_arrayData, static_cast<std::size_t>(path.row)));
    cell->indexPath = path;
    return cell;
}

void themeShowViewController::didSelectRow(ui::TableView& table, const ui::IndexPath& path) {
    table.deselectRow(path, true);
    const core::Value row = _arrayData.at(static_cast<std::size_t>(path.row));
    auto detail = ui::ViewController::create<gonggaoDetailViewController>();
    detail->ID = row["id"].toString();
    detail->type = gonggaoDetailViewController::kTopic;
    // The row itself: the detail screen writes the topic's reply count into it.
    detail->data = row;
    detail->forumid = id;
    detail->fromwhere = getTitle();
    PostOpeners::push(this, detail);
}

std::optional<ui::TableViewCellEditingStyle> themeShowViewController::editingStyleForRow(
    ui::TableView&, const ui::IndexPath& path) {
    return ownItemEditingStyle(path, ListItems::Rows);
}

bool themeShowViewController::canEditRow(ui::TableView& table, const ui::IndexPath& path) {
    // Asks the same rule as the editing style, so the two answers can't differ; a row without a
    // style compares unequal to Delete and can't be swiped.
    return editingStyleForRow(table, path) == ui::TableViewCellEditingStyle::Delete;
}

void themeShowViewController::commitEditingStyle(ui::TableView&, ui::TableViewCellEditingStyle style,
                                                 const ui::IndexPath& path) {
    deleteOwnItem(style, path, "deletetopic", "topicid", kDeleteFailure, ListItems::Rows);
}
