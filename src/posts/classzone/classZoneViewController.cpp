/*
 * Shows the posts of a class space as a table and opens a post, opens the composer or deletes a
 * post from there. getdata requests one page for ID and appends its posts to _arrayData; the table
 * methods read that array with one section per post, so path.section is the post's index
 * throughout. A "newZone" notification leads to refreshZone, which starts the table's own refresh
 * header. ID has to be set before the view loads, because viewDidLoad already requests the first
 * page.
 */
#include "src/posts/classzone/classZoneViewController.h"

#include "platform/core/Log.h"
#include "platform/ui/base/Screen.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/lists/RefreshHeader.h"
#include "platform/ui/overlays/ProgressHUD.h"
#include "src/common/controllers/ScreenProperties.h"
#include "src/common/controllers/ScreenRegistry.h"
#include "src/common/help/CreationUIItemHelper.h"
#include "src/common/help/UIItemHelpers.h"
#include "src/common/help/ViewFactories.h"
#include "src/common/net/netApi.h"
#include "src/posts/detail/PostOpeners.h"
#include "src/posts/detail/classZoneTableViewCell.h"
#include "src/posts/detail/gonggaoDetailViewController.h"

// Has to run before another screen asks ScreenRegistry for this name. The properties are applied
// before the screen is handed out, so the caller gets it already configured.
void classZoneViewController::registerScreen() {
    ScreenRegistry::registerScreen("classZoneViewController", [](const core::Value& properties) {
        auto screen = ui::ViewController::create<classZoneViewController>();
        ScreenProperties::applyBasic(*screen, properties);
        return screen;
    });
}

void classZoneViewController::didCreate() {
    BasicViewController::didCreate();
    // The screen holds the observation, and the handler lives as long as that does; a strong
    // reference in it would keep the screen alive for good.
    auto weak = weakSelf<classZoneViewController>();
    // Whoever posted it (the composer opened here or from a post's detail screen).
    newZoneObservation_ =
        core::NotificationCenter::defaultCenter().addObserver("newZone", [weak](const core::Notification&) {
            if (auto self = weak.lock()) self->refreshZone();
        });
}

// A row that belongs to no table and serves to measure posts. It is built on first use and shared
// by all instances of this screen. Its three settings must stay equal to those in cellForRow, or
// the measured heights would no longer fit the rows shown.
classZoneTableViewCell& classZoneViewController::sizingRow() {
    static const std::shared_ptr<classZoneTableViewCell> row = [] {
        auto made = ui::View::create<classZoneTableViewCell>(ui::TableViewCellStyle::Default, "temp");
        made->isCalssZone = true;
        made->isShowThreeNumbers = true;
        made->setIsHeader(false);
        return made;
    }();
    return *row;
}

void classZoneViewController::viewDidLoad() {
    BasicViewController::viewDidLoad();
    setTitle("班级空间");
    _viewTable = createTableView(view().get(), ui::TableViewStyle::Plain, this, this,
                                 ui::Rect(0, 0, ui::Screen::bounds().width(), navContentHeight()));
    _viewTable->setTableFooterView(ui::View::create(ui::Rect()));
    _viewTable->setBackgroundColor(C("#eeeeee"));
    // Sized before the bar takes it, so that the bar places it at its final size.
    _btnRight->setFrame(ui::Rect(0, 0, 60, 44));
    showRightBtnWithTitle("发动态")->setTitleColor(C("#229c73"), ui::ControlStateNormal);
    showRefrsh();
    getdata();
}

void classZoneViewController::viewWillAppear(bool animated) {
    BasicViewController::viewWillAppear(animated);
    // A post opened meanwhile loses its red dot.
    _viewTable->reloadData();
}

void classZoneViewController::getdata() {
    // Without a class there is nothing to request, but a refresh that led here still has to be
    // ended.
    if (isEmptyString(core::Value(ID))) {
        endRefrsh();
        return;
    }
    ui::ProgressHUD::show();
    const core::Value form =
        core::Value::dictionary({{"classid", ID}, {"startpage", startPageText()}, {"pagecount", "20"}});
    // The strong reference keeps the screen alive until the reply has been handled, even if the
    // user has left it, so the handler can use the members without a check.
    auto self = sharedSelf<classZoneViewController>();
    netApi::publicRequestWithValue(
        form, "getclassspacelist", 0, [self](std::shared_ptr<ZPResponse> response) {
            if (ZPResponse::succeeded(response)) {
                ui::ProgressHUD::dismiss();
                const core::Value page = response->result["spacelist"];
                // Comes before the append, so checkRefrah is given the new page while _arrayData
                // does not yet contain its posts.
                self->checkRefrah(page);
                // Deep copies keep later changes to a post away from the reply it came from.
                for (const auto& post : page.items()) self->_arrayData.append(mutableDeepCopy(post));
                self->_viewTable->reloadData();
            } else {
                ui::ProgressHUD::dismissWithError(ZPResponse::messageOr(response, kLoadFailure));
            }
            // Reached on success and on failure alike, so a failed request does not leave the
            // refresh running.
            self->endRefrsh();
        });
}

void classZoneViewController::refreshZone() {
    // The observer is set up in didCreate, so a notification can arrive before the view exists.
    // Nothing is lost then, as viewDidLoad requests the posts itself.
    if (!isViewLoaded() || !_viewTable) return;
    if (auto header = _viewTable->refreshHeader()) header->beginRefreshing();
}

void classZoneViewController::rightBtnClicked(ui::Button*) {
    // When no composer is registered under that name, make gives null and the button does nothing.
    if (auto composer = ScreenRegistry::make("newZoneViewController")) PostOpeners::push(this, composer);
}

long classZoneViewController::numberOfSections(ui::TableView&) {
    return static_cast<long>(_arrayData.size());
}

long classZoneViewController::numberOfRowsInSection(ui::TableView&, long) {
    // The single row of a section is the post itself, so path.row is 0 for each post and must not
    // be used as an index.
    return _arrayData.empty() ? 0 : 1;
}

// heights_ is given the list, the post's index and a way to measure it. The trace line sits inside
// the measuring function, so the log shows the rows that were really measured.
std::optional<double> classZoneViewController::heightForRow(ui::TableView&, const ui::IndexPath& path) {
    return heights_.height(_arrayData, static_cast<std::size_t>(path.section),
                           [&path](const core::Value& post) {
                               core::traceLog("height for row " + path.description());
                               return sizingRow().getHeight(post);
                           });
}

ui::TableViewCellPtr classZoneViewController::cellForRow(ui::TableView& table, const ui::IndexPath& path) {
    auto cell = std::dynamic_pointer_cast<classZoneTableViewCell>(table.dequeueReusableCell(kCellIdentifier));
    if (!cell) {
        cell = ui::View::create<classZoneTableViewCell>(ui::TableViewCellStyle::Default, kCellIdentifier);
        cell->isCalssZone = true;
        cell->isShowThreeNumbers = true;
        cell->setIsHeader(false);
    }
    // Set outside the creation branch, so that reused rows get the navigation controller too, and
    // before setData fills the row.
    if (auto* nav = navigationController()) cell->navi = nav->shared_from_this();
    cell->setData(objectAtIndexSafe(_arrayData, static_cast<std::size_t>(path.section)));
    return cell;
}

void classZoneViewController::didSelectRow(ui::TableView& table, const ui::IndexPath& path) {
    table.deselectRow(path, true);
    const core::Value post = _arrayData.at(static_cast<std::size_t>(path.section));
    auto detail = ui::ViewController::create<gonggaoDetailViewController>();
    // The id, the kind and the post itself are all set before the push, so the detail screen is
    // complete when it appears.
    detail->ID = post["id"].toString();
    detail->type = gonggaoDetailViewController::kClassSpace;
    detail->data = post;
    PostOpeners::push(this, detail);
}

std::optional<ui::TableViewCellEditingStyle> classZoneViewController::editingStyleForRow(
    ui::TableView&, const ui::IndexPath& path) {
    // ListItems::Sections says that items are counted by section here: the third post has section
    // 2 and row 0, so counting by row would point at the first post.
    return ownItemEditingStyle(path, ListItems::Sections);
}

bool classZoneViewController::canEditRow(ui::TableView& table, const ui::IndexPath& path) {
    // Derived from the editing style, so the two answers cannot disagree about which posts can be
    // deleted.
    return editingStyleForRow(table, path) == ui::TableViewCellEditingStyle::Delete;
}

void classZoneViewController::commitEditingStyle(ui::TableView&, ui::TableViewCellEditingStyle style,
                                                 const ui::IndexPath& path) {
    // Must name the same ListItems::Sections as editingStyleForRow, so that the post removed is
    // the one that offered the delete button.
    deleteOwnItem(style, path, "deletespace", "spaceid", kDeleteFailure, ListItems::Sections);
}
