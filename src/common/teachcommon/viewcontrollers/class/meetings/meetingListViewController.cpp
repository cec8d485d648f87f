/*
 * Loads a class's parents' meetings from the server into _arrayData and shows them as table rows.
 * The first load, and a reload after the editor, go through repayTag: viewWillAppear finds "1" in
 * it, starts the refresh header and sets it back to "0". A "closeMeetingSuccess" notification
 * starts the same refresh directly. getdata appends the rows it receives, and the table methods
 * look records up by row index. Deleting goes by meeting id instead, since indexes can shift while
 * a request is out.
 */
#include "src/common/teachcommon/viewcontrollers/class/meetings/meetingListViewController.h"

#include "platform/ui/base/Screen.h"
#include "platform/ui/lists/RefreshHeader.h"
#include "platform/ui/overlays/ProgressHUD.h"
#include "src/common/controllers/ScreenProperties.h"
#include "src/common/controllers/ScreenRegistry.h"
#include "src/common/controllers/userInfoManager.h"
#include "src/common/help/CreationUIItemHelper.h"
#include "src/common/help/UIImageViewRemote.h"
#include "src/common/help/UIItemHelpers.h"
#include "src/common/help/ViewFactories.h"
#include "src/common/net/netApi.h"
#include "src/common/teachcommon/viewcontrollers/class/meetings/createMeetingViewController.h"
#include "src/common/teachcommon/viewcontrollers/class/meetings/meetingListCell.h"

namespace {

constexpr const char* kConversationScreen = "ChatViewController";

}  // namespace

void meetingListViewController::registerScreen() {
    ScreenRegistry::registerScreen("meetingListViewController", [](const core::Value& properties) {
        auto screen = ui::ViewController::create<meetingListViewController>();
        ScreenProperties::applyBasic(*screen, properties);
        return screen;
    });
}

void meetingListViewController::didCreate() {
    BasicViewController::didCreate();
    // The screen holds the observation, so a strong capture in its handler would keep the screen
    // alive for good.
    auto weak = weakSelf<meetingListViewController>();
    closeObservation_ = core::NotificationCenter::defaultCenter().addObserver(
        "closeMeetingSuccess", [weak](const core::Notification&) {
            // TableViewRefresh needs _viewTable, which viewDidLoad creates. A notice that comes
            // earlier can be dropped, because viewDidLoad asks for a refresh anyway.
            if (auto self = weak.lock(); self && self->isViewLoaded()) self->TableViewRefresh();
        });
}

void meetingListViewController::viewDidLoad() {
    BasicViewController::viewDidLoad();
    setTitle("家长会");
    _viewTable = createTableView(view().get(), ui::TableViewStyle::Plain, this, this,
                                 ui::Rect(0, 0, ui::Screen::bounds().width(), navContentHeight()));
    _viewTable->setTableFooterView(ui::View::create(ui::Rect()));
    _viewTable->setBackgroundColor(C("#eeeeee"));
    hideTbaleViewLine(*_viewTable);
    showRefrsh();
    // Parents only take part; a teacher may call a meeting.
    if (userInfoManager::shared().usertype() != 0) {
        _btnRight->setFrame(ui::Rect(0, 0, 60, 44));
        showRightBtnWithTitle("创建")->setTitleColor(C("#229c73"), ui::ControlStateNormal);
    }
    // Makes the first viewWillAppear after loading start the first refresh.
    repayTag.setString("1");
}

void meetingListViewController::viewWillAppear(bool animated) {
    BasicViewController::viewWillAppear(animated);
    // Any other value leaves the list as it is, so coming back from a conversation doesn't reload
    // it.
    if (repayTag.str() == "1") {
        TableViewRefresh();
        // Written in place with setString, since the editor shares this value. Assigning a new one
        // would cut the link, and the editor's request to reload would no longer arrive.
        repayTag.setString("0");
    }
}

void meetingListViewController::TableViewRefresh() {
    if (auto header = _viewTable->refreshHeader()) header->beginRefreshing();
}

// Requests the page named by startPageText() and appends its rows. Without a user or a class id
// nothing is sent.
void meetingListViewController::getdata() {
    const std::string userid = userInfoManager::shared().userid();
    if (userid.empty() || ID.empty()) {
        // The refresh may already be running, so it has to be ended on this early way out too.
        endRefrsh();
        return;
    }
    ui::ProgressHUD::show();
    const core::Value form =
        core::Value::dictionary({{"userid", userid}, {"classid", ID}, {"startpage", startPageText()}});
    // The strong reference keeps the screen alive until the answer has been handled.
    auto self = sharedSelf<meetingListViewController>();
    netApi::publicRequestWithValue(
        form, "getparentmeetlist", 0, [self](std::shared_ptr<ZPResponse> response) {
            if (ZPResponse::succeeded(response)) {
                ui::ProgressHUD::dismiss();
                const core::Value page = response->result["meetlist"];
                // The loop below only appends, so checkRefrah gets the new page before any of its
                // rows are in the list.
                self->checkRefrah(page);
                for (const auto& row : page.items()) {
                    // Entries that aren't dictionaries are left out, so the row methods can look
                    // fields up by key. The list holds its own deep copy, apart from the response.
                    if (row.isDictionary()) self->_arrayData.append(mutableDeepCopy(row));
                }
                self->_viewTable->reloadData();
            } else {
                ui::ProgressHUD::dismissWithError(ZPResponse::messageOr(response, kLoadFailure));
            }
            // Reached after success and failure alike, so the refresh ends either way.
            self->endRefrsh();
        });
}

void meetingListViewController::rightBtnClicked(ui::Button*) {
    auto editor = ui::ViewController::create<createMeetingViewController>();
    editor->type = 0;
    // Hands over the shared flag itself; viewWillAppear reads it when this screen comes back to
    // the front.
    editor->repayTag = repayTag;
    pushViewController(editor, true);
}

long meetingListViewController::numberOfRowsInSection(ui::TableView&, long) {
    return static_cast<long>(_arrayData.size());
}

ui::TableViewCellPtr meetingListViewController::cellForRow(ui::TableView& table, const ui::IndexPath& path) {
    auto cell = std::dynamic_pointer_cast<meetingListCell>(table.dequeueReusableCell(kCellIdentifier));
    if (!cell) cell = ui::View::create<meetingListCell>(kCellIdentifier);
    cell->fill(objectAtIndexSafe(_arrayData, static_cast<std::size_t>(path.row)));
    return cell;
}

void meetingListViewController::didSelectRow(ui::TableView& table, const ui::IndexPath& path) {
    table.deselectRow(path, true);
    const core::Value row = objectAtIndexSafe(_arrayData, static_cast<std::size_t>(path.row));
    // The index may no longer have a record behind it; then nothing opens.
    if (row.isNull()) return;
    // enableChart is true only for status "1"; any other status, or none, gives false.
    const core::Value properties = core::Value::dictionary({{"chatter", row["groupid"].toString()},
                                                            {"isGroup", true},
                                                            {"title", row["title"].toString()},
                                                            {"enableChart", row["status"].toString() == "1"},
                                                            {"meetingID", row["id"].toString()}});
    // The conversation screen is made by its registered name, so this file needs no header of it.
    // If none is made, nothing is pushed.
    if (auto chat = ScreenRegistry::make(kConversationScreen, properties)) pushViewController(chat, true);
}

// Offers deletion only on rows whose "userid" equals the current user's. The test for an empty id
// matters: without it, a signed-out user's "" would match a record whose creator id reads as "".
std::optional<ui::TableViewCellEditingStyle> meetingListViewController::editingStyleForRow(
    ui::TableView&, const ui::IndexPath& path) {
    const std::string userid = userInfoManager::shared().userid();
    const core::Value row = objectAtIndexSafe(_arrayData, static_cast<std::size_t>(path.row));
    const bool mine = !userid.empty() && row["userid"].toString() == userid;
    return mine ? ui::TableViewCellEditingStyle::Delete : ui::TableViewCellEditingStyle::None;
}

// Derived from the editing style, so the two answers can't disagree.
bool meetingListViewController::canEditRow(ui::TableView& table, const ui::IndexPath& path) {
    return editingStyleForRow(table, path) == ui::TableViewCellEditingStyle::Delete;
}

void meetingListViewController::commitEditingStyle(ui::TableView&, ui::TableViewCellEditingStyle style,
                                                   const ui::IndexPath& path) {
    if (style != ui::TableViewCellEditingStyle::Delete) return;
    // The id is read now and captured in place of the index, which may point to another meeting by
    // the time the server answers.
    const std::string meetingId =
        objectAtIndexSafe(_arrayData, static_cast<std::size_t>(path.row))["id"].toString();
    if (meetingId.empty()) return;
    auto self = sharedSelf<meetingListViewController>();
    netApi::publicRequestWithValue(
        core::Value::dictionary({{"meetid", meetingId}}), "deleteparentmeet", 0,
        [self, meetingId](std::shared_ptr<ZPResponse> response) {
            if (!ZPResponse::succeeded(response)) {
                ui::ProgressHUD::dismissWithError(ZPResponse::messageOr(response, kDeleteFailure));
                return;
            }
            ui::ProgressHUD::dismiss();
            self->removeMeeting(meetingId);
        });
}

// Finds the first record with the id and deletes the row at the same index: with ids 7, 9, 12 and
// meetingId 9, i is 1 and row 1 goes. If a reload has already dropped the meeting, nothing
// happens.
void meetingListViewController::removeMeeting(const std::string& meetingId) {
    // By its id: the list may have been reloaded or paged while the request was out.
    for (std::size_t i = 0; i < _arrayData.size(); ++i) {
        if (_arrayData.at(i)["id"].toString() != meetingId) continue;
        // The record goes before the row, so numberOfRowsInSection already gives the smaller count
        // when the table deletes.
        _arrayData.removeAt(i);
        _viewTable->deleteRows({ui::IndexPath::forRow(static_cast<long>(i), 0)},
                               ui::TableViewRowAnimation::Automatic);
        // Stops here because the records behind i have moved down by one.
        return;
    }
}
