/*
 * Fetches the notice categories at each appearance and shows each as a section holding a single
 * row, so path.section, not path.row, is the index into _arrayData. getdata replaces the whole
 * array when a proper list arrives, cellForRow draws from it, and didSelectRow turns the chosen
 * category into a notice list screen.
 */
#include "src/posts/notices/gonggaoMainListViewController.h"

#include "platform/ui/base/Screen.h"
#include "platform/ui/overlays/ProgressHUD.h"
#include "src/common/controllers/ScreenProperties.h"
#include "src/common/controllers/ScreenRegistry.h"
#include "src/common/controllers/baseAppDelegate.h"
#include "src/common/controllers/userInfoManager.h"
#include "src/common/help/CreationUIItemHelper.h"
#include "src/common/help/UIItemHelpers.h"
#include "src/common/help/ViewFactories.h"
#include "src/common/net/netApi.h"
#include "src/posts/IconTitleRow.h"
#include "src/posts/detail/PostOpeners.h"
#include "src/posts/notices/NoticeRequests.h"
#include "src/posts/notices/gonggaoListViewController.h"

void gonggaoMainListViewController::registerScreen() {
    ScreenRegistry::registerScreen("gonggaoMainListViewController", [](const core::Value& properties) {
        auto screen = ui::ViewController::create<gonggaoMainListViewController>();
        ScreenProperties::applyBasic(*screen, properties);
        return screen;
    });
}

void gonggaoMainListViewController::viewDidLoad() {
    BasicViewController::viewDidLoad();
    setTitle("公告");
    _viewTable = createTableView(view().get(), ui::TableViewStyle::Plain, this, this,
                                 ui::Rect(0, 0, ui::Screen::bounds().width(), navContentHeight()));
    _viewTable->setBackgroundColor(C("#eeeeee"));
    _viewTable->setSeparatorColor(ui::Color::clear());
}

void gonggaoMainListViewController::viewWillAppear(bool animated) {
    BasicViewController::viewWillAppear(animated);
    // Fetching here rather than in viewDidLoad brings new unread counts when the user returns from
    // a category's list.
    getdata();
}

void gonggaoMainListViewController::getdata() {
    const std::string userid = userInfoManager::shared().userid();
    // Without a user there is no request, and the progress display must not come up, as only the
    // answer below takes it down.
    if (userid.empty()) return;
    ui::ProgressHUD::show();
    const core::Value form =
        core::Value::dictionary({{"userid", userid}, {"classid", NoticeRequests::classID()}});
    auto self = sharedSelf<gonggaoMainListViewController>();
    netApi::publicRequestWithValue(form, "getnoticelist", 0, [self](std::shared_ptr<ZPResponse> response) {
        const core::Value list =
            ZPResponse::succeeded(response) ? response->result["noticelist"] : core::Value();
        // Covers a failed request, which leaves list null, as well as a successful answer whose
        // "noticelist" is no array.
        if (!list.isArray()) {
            ui::ProgressHUD::dismissWithError(ZPResponse::messageOr(response, NoticeRequests::kLoadFailure));
            return;
        }
        ui::ProgressHUD::dismiss();
        // Cleared only once the new list is known to be good, so a failed reload keeps the earlier
        // categories on screen.
        self->_arrayData.clear();
        for (const auto& category : list.items()) self->_arrayData.append(category);
        self->_viewTable->reloadData();
    });
}

std::string gonggaoMainListViewController::badgeText(const core::Value& noread) {
    // An empty count and "0" both give an empty text, which hides the badge.
    if (isEmptyString(noread) || noread.str() == "0") return "";
    // Only the comparison uses the number; the text is shown as it came: "99" stays "99" and "100"
    // becomes "99+".
    return noread.toInt(0) > 99 ? "99+" : noread.str();
}

long gonggaoMainListViewController::numberOfSections(ui::TableView&) {
    return static_cast<long>(_arrayData.size());
}

ui::TableViewCellPtr gonggaoMainListViewController::cellForRow(ui::TableView& table,
                                                               const ui::IndexPath& path) {
    auto cell = IconTitleRow::dequeue(table, kCellIdentifier);
    const core::Value category = _arrayData.at(static_cast<std::size_t>(path.section));
    cell->fill(category["imagepath"], category["title"].toString(), "公告：" + category["notice"].toString(),
               category["content"].toString());
    cell->setBadge(badgeText(category["noread"]));
    return cell;
}

void gonggaoMainListViewController::didSelectRow(ui::TableView& table, const ui::IndexPath& path) {
    // Comes before the login check, so the row loses its highlight even when no list opens.
    table.deselectRow(path, true);
    if (!checkLogin()) return;
    const core::Value category = _arrayData.at(static_cast<std::size_t>(path.section));
    auto list = ui::ViewController::create<gonggaoListViewController>();
    // ID and type have to be in place before the push: the list screen reads type as its view
    // loads, to decide on the publish button, and sends ID with its requests.
    list->ID = category["id"].toString();
    list->setTitle(category["title"].toString());
    list->type = category["type"].toString();
    PostOpeners::push(this, list);
}
