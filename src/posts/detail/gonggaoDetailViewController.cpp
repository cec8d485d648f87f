/*
 * Shows one notice, class-space post or topic as the table's header, with its replies as the rows.
 * `type` picks the requests and the header; `getdata` asks for the item and the replies
 * separately, so either may arrive first. The item is held in `data`, `listRow_` and `_dicInfo`,
 * whose reply counts are kept equal, while `heights_` follows `_arrayData` row by row. `repayTag`
 * and `refrshTag` are shared with the screens opened from here, and `viewWillAppear` acts on them
 * when this screen shows again.
 */
#include "src/posts/detail/gonggaoDetailViewController.h"

#include <algorithm>

#include "platform/ui/base/Screen.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/lists/RefreshHeader.h"
#include "platform/ui/overlays/ProgressHUD.h"
#include "src/common/controllers/ScreenProperties.h"
#include "src/common/controllers/ScreenRegistry.h"
#include "src/common/controllers/itemHadSeeManager.h"
#include "src/common/controllers/userInfoManager.h"
#include "src/common/help/CreationUIItemHelper.h"
#include "src/common/help/UIItemHelpers.h"
#include "src/common/help/UIViewAdditions.h"
#include "src/common/help/ViewFactories.h"
#include "src/common/net/netApi.h"
#include "src/posts/detail/PostOpeners.h"
#include "src/posts/detail/PostShare.h"
#include "src/posts/detail/classZoneTableViewCell.h"
#include "src/posts/detail/gonggaoDetailHeaderView.h"
#include "src/posts/detail/huatiDetailHeaderView.h"
#include "src/posts/detail/replayListTableViewCell.h"
#include "src/posts/notices/NoticeRequests.h"

namespace {

using V = UIViewAdditions;

double screenWidth() {
    return ui::Screen::bounds().width();
}

// What each kind of item asks the server for.
struct KindOperations {
    const char* title;
    const char* info;
    // `info` asks for the item and `replies` for its reply list; both requests send the screen's
    // `ID` under `idKey`.
    const char* idKey;
    const char* replies;
    // Shown when the server's reply brings no message of its own.
    const char* infoFailure;
};

// The row order is tied to the indexes below: 1 for a class-space post, 2 for a topic, 0 for a
// notice and any other value. The table is static, so the returned reference and its strings stay
// valid for requests still under way.
const KindOperations& operationsOf(long type) {
    static const KindOperations kinds[] = {
        {"公告详情", "getnoticecontinfo", "contid", "getnoticereplylist", "获取公告详情失败"},
        {"动态详情", "getclassspaceinfo", "spaceid", "getspacereplylist", "获取公告详情失败"},
        {"话题详情", "gettopicinfo", "topicid", "getreplylist", "获取话题详情失败"},
    };
    return kinds[type == gonggaoDetailViewController::kClassSpace ? 1
                 : type == gonggaoDetailViewController::kTopic    ? 2
                                                                  : 0];
}

}  // namespace

// Lets other screens open this one by name with a dictionary of properties. A missing `type` means
// a notice, and `data` is taken only if it is a dictionary, since the code sets keys in it.
void gonggaoDetailViewController::registerScreen() {
    ScreenRegistry::registerScreen("gonggaoDetailViewController", [](const core::Value& properties) {
        auto screen = ui::ViewController::create<gonggaoDetailViewController>();
        ScreenProperties::applyBasic(*screen, properties);
        screen->type = properties["type"].toInt(kNotice);
        if (properties["data"].isDictionary()) screen->data = properties["data"];
        screen->gongGaoType = ScreenProperties::text(properties, "gongGaoType");
        screen->noticeid = ScreenProperties::text(properties, "noticeid");
        // The value object itself is kept, not its text: `restGongGaoDetailHeader` later changes
        // it in place so that the opener sees the new count.
        if (properties["signCount"].isString()) screen->signCount = properties["signCount"];
        screen->forumid = ScreenProperties::text(properties, "forumid");
        screen->fromwhere = ScreenProperties::text(properties, "fromwhere");
        return screen;
    });
}

// Building

void gonggaoDetailViewController::viewDidLoad() {
    BasicViewController::viewDidLoad();
    // A fetched notice or post replaces `data`; the opener's row still shows the reply count.
    listRow_ = data;
    const double w = screenWidth();
    const double content = navContentHeight();
    // The table gets the height above the reply bar, so the last row is not covered by it.
    _viewTable = createTableView(view().get(), ui::TableViewStyle::Plain, this, this,
                                 ui::Rect(0, 0, w, content - kBarHeight));
    _viewTable->setBackgroundColor(C("#eeeeee"));
    _viewTable->setTableFooterView(ui::View::create(ui::Rect()));
    hideTbaleViewLine(*_viewTable);
    showRefrsh();

    _viewReplayBg =
        createColorView(view().get(), C("#d1d1d1"), ui::Rect(0, content - kBarHeight, w, kBarHeight));
    auto weak = weakSelf<gonggaoDetailViewController>();
    // Each button is centred in its half of the bar: on a width of 375 they run from 30 to 157.5
    // and from 217.5 to 345.
    _btn1 = createButton(
        _viewReplayBg.get(), "", "",
        [weak](ui::Button&) {
            if (auto screen = weak.lock()) screen->replay();
        },
        "回复", ui::Rect(30, 10, w / 2 - 60, 35));
    _btn1->setBackgroundImage(drewImage(C("#3cca9a"), V::size(*_btn1)), ui::ControlStateNormal);
    _btn2 = createButton(
        _viewReplayBg.get(), "", "",
        [weak](ui::Button&) {
            auto screen = weak.lock();
            if (!screen) return;
            // Decided at the tap, because `secondAction_` becomes `Sign` only once a notice header
            // has been built, after this handler was made.
            if (screen->secondAction_ == SecondAction::Sign) {
                screen->sign();
            } else {
                screen->share();
            }
        },
        "分享", ui::Rect(w / 2 + 30, 10, w / 2 - 60, 35));
    _btn2->setBackgroundImage(drewImage(C("#44a5f6"), V::size(*_btn2)), ui::ControlStateNormal);

    std::string rightTitle;
    if (type == kNotice) {
        // A user who may not publish this kind of notice gets no title and so no button. The words
        // chosen here also tell `openComposer` what to open, so a change has to be made in both
        // places.
        if (NoticeRequests::mayPublish(userInfoManager::shared().stingUsertype(), gongGaoType))
            rightTitle = "发公告";
    } else {
        rightTitle = type == kClassSpace ? "发动态" : "发话题";
    }
    if (!rightTitle.empty()) {
        // Sized before the bar takes it, so that the bar places it at its final size.
        _btnRight->setFrame(ui::Rect(0, 0, 60, 44));
        showRightBtnWithTitle(rightTitle)->setTitleColor(C("#229c73"), ui::ControlStateNormal);
    }
    // Comes last because `refreshHeader` changes the two bar buttons made above.
    getdata();
}

void gonggaoDetailViewController::getdata() {
    refreshHeader();
    getreplylist();
}

// Asks for the item again but leaves the replies alone, so it also serves for bringing the counts
// up to date after a return from another screen.
void gonggaoDetailViewController::refreshHeader() {
    setTitle(operationsOf(type).title);
    if (type == kNotice) {
        _btn2->setTitle("签到", ui::ControlStateNormal);
        // In these cases there is no signing in, so the reply button stands alone.
        if (gongGaoType == "2" || userInfoManager::shared().isEducation()) centreReplyButton();
        getGongGaoData();
    } else if (type == kClassSpace) {
        // `enterRplay` passes this on to tell the reply screen what is being answered. For a
        // notice it is set when the header is built.
        _replayType = kClassSpace;
        getclassspaceinfo();
    } else {
        _replayType = kTopic;
        getSubjectDetail();
    }
}

// Nothing in this class shows the second button again, so the change lasts as long as the screen.
void gonggaoDetailViewController::centreReplyButton() {
    _btn2->setHidden(true);
    V::setCenterX(*_btn1, V::width(*_viewReplayBg) / 2);
}

// The item

void gonggaoDetailViewController::fetchItem(long kind, const char* recordKey, RecordHandler apply) {
    // Without an id nothing is asked. The check comes before the busy sign is shown, which would
    // otherwise have no reply to end it.
    if (isEmptyString(core::Value(ID))) return;
    const KindOperations& operations = operationsOf(kind);
    ui::ProgressHUD::show();
    // A strong reference keeps the screen alive until the reply comes, so the handler can use it
    // without a check.
    auto screen = sharedSelf<gonggaoDetailViewController>();
    netApi::publicRequestWithValue(
        core::Value::dictionary({{operations.idKey, ID}}), operations.info, 0,
        [screen, recordKey, failure = operations.infoFailure, apply](std::shared_ptr<ZPResponse> response) {
            const core::Value record =
                ZPResponse::succeeded(response) ? response->result[recordKey] : core::Value();
            // A reply without the item is no better than a refusal.
            if (!record.isDictionary()) {
                ui::ProgressHUD::dismissWithError(ZPResponse::messageOr(response, failure));
                return;
            }
            ui::ProgressHUD::dismiss();
            screen->showReplyCount(record["reply"]);
            apply(*screen, record);
        });
}

// A record without a count leaves the row's old number in place, and a screen opened without a row
// has nothing to update.
void gonggaoDetailViewController::showReplyCount(const core::Value& count) {
    if (isEmptyString(count) || !listRow_.isDictionary()) return;
    listRow_.set("reply", count.toString());
}

// The new count is worked out once from `data` and written to all three records, so they cannot
// drift apart: "4" with a change of 1 becomes "5" in each. It stops at 0, so removing a reply from
// a count of "0" leaves "0".
void gonggaoDetailViewController::replyCountChanged(int change) {
    const std::string count = std::to_string(std::max<long long>(0, data["reply"].toInt(0) + change));
    for (core::Value* record : {&data, &listRow_, &_dicInfo}) {
        if (record->isDictionary()) record->set("reply", count);
    }
}

// Draws again from the records already held, without a request, so a count just changed by
// `replyCountChanged` shows at once.
void gonggaoDetailViewController::redrawHeader() {
    // Only a header the item has built: the opener's row alone is not enough to draw one.
    if (type == kNotice) {
        if (_noticeHeader) restGongGaoDetailHeader();
    } else if (_viewTable->tableHeaderView()) {
        if (type == kClassSpace) {
            buildClassSpaceHeader();
        } else {
            buildTopicHeader();
        }
    }
}

void gonggaoDetailViewController::getGongGaoData() {
    fetchItem(kNotice, "notice", [](gonggaoDetailViewController& screen, const core::Value& notice) {
        screen.data = notice;
        // `_dicInfo` is a dictionary of its own, filled key by key, so later changes to its count
        // do not reach `data` by themselves. Clearing it first drops keys the new notice no longer
        // has.
        screen._dicInfo.clear();
        for (const auto& [key, value] : notice.members()) screen._dicInfo.set(key, value);
        screen.restGongGaoDetailHeader();
        // The notice counts as seen only now that it has arrived; a failed request leaves it
        // unread. The user id in the key keeps this apart for each account.
        itemHadSeeManager::shared().itemHadSeen(
            core::Value("itemtypegonggao" + userInfoManager::shared().userid()), notice["id"]);
    });
}

void gonggaoDetailViewController::getclassspaceinfo() {
    fetchItem(kClassSpace, "space", [](gonggaoDetailViewController& screen, const core::Value& space) {
        screen.data = space;
        screen.buildClassSpaceHeader();
        screen.centreReplyButton();
        // This is the key `classZoneTableViewCell` reads for its red dot, so a post opened here
        // loses the dot when its row is next filled.
        itemHadSeeManager::shared().itemHadSeen(
            core::Value("itemtypekongjian" + userInfoManager::shared().userid()), space["id"]);
    });
}

// Only `_dicInfo` takes the fetched topic; `data` stays the opener's row and gets just the reply
// count, in `buildTopicHeader`.
void gonggaoDetailViewController::getSubjectDetail() {
    fetchItem(kTopic, "topic", [](gonggaoDetailViewController& screen, const core::Value& topic) {
        for (const auto& [key, value] : topic.members()) screen._dicInfo.set(key, value);
        screen.buildTopicHeader();
    });
}

// Builds a new header each time instead of refilling the old one. `_noticeHeader` and `h` must
// both be set before `setDate`: a notice without a body reports its height during that call, and
// the report is dropped if the header is not yet the current one.
void gonggaoDetailViewController::restGongGaoDetailHeader() {
    const double w = screenWidth();
    auto header = ui::View::create<gonggaoDetailHeaderView>(ui::Rect(0, 0, w, 0));
    _noticeHeader = header;
    auto weakScreen = weakSelf<gonggaoDetailViewController>();
    std::weak_ptr<gonggaoDetailHeaderView> weakHeader = header;
    // The header owns this function, so it may hold the header only weakly; a strong reference
    // would keep both alive.
    header->h = [weakScreen, weakHeader](double height) {
        auto screen = weakScreen.lock();
        auto header = weakHeader.lock();
        // A header that was replaced meanwhile (a picture arriving late) changes nothing.
        if (!screen || !header || screen->_noticeHeader != header) return;
        V::setHeight(*header, height);
        if (auto* nav = screen->navigationController()) header->navi = nav->shared_from_this();
        header->viewTable = screen->_viewTable;
        // The header is handed over again with every reported height, so that the table moves its
        // rows to match.
        screen->_viewTable->setTableHeaderView(header);
    };
    // A screen opened without a record still gets a dictionary, and its missing values show empty.
    header->setDate(data.isNull() ? core::Value::dictionary() : data);
    secondAction_ = SecondAction::Sign;
    _replayType = kNotice;
    // The opener's count text shows the notice's sign-ins, as the roster raises them.
    if (signCount.isString() && data["sign"].isString() && !signCount.isSameObject(data["sign"]))
        signCount.setString(data["sign"].str());
}

// Wraps a class-space cell in a container and makes that the table's header once the cell reports
// its height. The container owns the cell and the cell owns `b`, so `b` holds both weakly.
void gonggaoDetailViewController::buildClassSpaceHeader() {
    const double w = screenWidth();
    auto container = createImageView(nullptr, "", ui::Rect(0, 0, w, 20));
    container->setUserInteractionEnabled(true);
    // Kept until its height is known and it becomes the table's header.
    _spaceHeader = container;
    auto cell = ui::View::create<classZoneTableViewCell>(ui::TableViewCellStyle::Default, "");
    // Must come before `setData`, which needs the web view created by this call.
    cell->setIsHeader(true);
    cell->navi = weakSelf();
    cell->contentView()->setFrame(ui::Rect(0, 0, w, 0));
    container->addSubview(cell);
    auto weakScreen = weakSelf<gonggaoDetailViewController>();
    std::weak_ptr<ui::ImageView> weakContainer = container;
    std::weak_ptr<classZoneTableViewCell> weakCell = cell;
    cell->b = [weakScreen, weakContainer, weakCell](double height) {
        auto screen = weakScreen.lock();
        auto container = weakContainer.lock();
        auto cell = weakCell.lock();
        if (!screen || !container || !cell) return;
        cell->contentView()->setBackgroundColor(ui::Color::white());
        cell->setFrame(ui::Rect(0, 0, screenWidth(), height));
        V::setHeight(*container, height);
        // `setData` may have shown the dot, which has no use on a post that is already open.
        cell->redPoint->setHidden(true);
        screen->_viewTable->setTableHeaderView(container);
        screen->_viewTable->reloadData();
    };
    // Comes last because a post without text calls `b` before `setData` returns.
    cell->setData(data);
}

// Unlike the other two headers this one knows its height as soon as `setData` returns, so it is
// put into the table directly.
void gonggaoDetailViewController::buildTopicHeader() {
    auto header = ui::View::create<huatiDetailHeaderView>(ui::TableViewCellStyle::Value1, "1");
    header->setNeedsLayout();
    if (auto* nav = navigationController()) header->navi = nav->shared_from_this();
    header->fromwhere = fromwhere;
    const double height = header->setData(_dicInfo);
    // Carries the fetched count over to `data`, from which `replyCountChanged` does its sums;
    // without it a topic would go on counting from the opener's older number.
    if (data.isDictionary() && !_dicInfo["reply"].isNull()) data.set("reply", _dicInfo["reply"]);
    // Set before the holder is made, which takes its size from the header's frame.
    V::setHeight(*header, height);
    auto holder = ui::View::create(header->frame());
    holder->setUserInteractionEnabled(true);
    holder->addSubview(header);
    _viewTable->setTableHeaderView(holder);
    _viewTable->reloadData();
}

// Replies

void gonggaoDetailViewController::getreplylist() {
    if (isEmptyString(core::Value(ID))) return;
    const KindOperations& kind = operationsOf(type);
    const core::Value form = core::Value::dictionary({{kind.idKey, ID}, {"startpage", startPageText()}});
    auto screen = sharedSelf<gonggaoDetailViewController>();
    netApi::publicRequestWithValue(form, kind.replies, 0, [screen](std::shared_ptr<ZPResponse> response) {
        const core::Value page =
            ZPResponse::succeeded(response) ? response->result["replylist"] : core::Value();
        if (ZPResponse::succeeded(response)) {
            // The item's request may have failed first: its message stays.
            if (ui::ProgressHUD::kind() == ui::ProgressHUD::Kind::Busy) ui::ProgressHUD::dismiss();
            screen->checkRefrah(page);
            // Every row becomes an object of its own, separate from the response, and
            // `deleteReply` later finds it by that identity.
            for (const auto& row : page.items()) screen->_arrayData.append(mutableDeepCopy(row));
            screen->_viewTable->reloadData();
        } else {
            ui::ProgressHUD::dismissWithError(ZPResponse::messageOr(response, "获取列表失败"));
        }
        // Runs after success and failure alike, so the refresh display does not stay on after an
        // error.
        screen->endRefrsh();
    });
}

// A cell that is filled only to measure heights and never enters the table. It is made at first
// use with the same class and mode as the visible rows, so that its heights fit them.
replayListTableViewCell& gonggaoDetailViewController::sizingCell() {
    if (!sizingCell_) {
        sizingCell_ =
            ui::View::create<replayListTableViewCell>(ui::TableViewCellStyle::Default, kCellIdentifier);
        sizingCell_->setIsHeader(false);
    }
    return *sizingCell_;
}

long gonggaoDetailViewController::numberOfRowsInSection(ui::TableView&, long) {
    return static_cast<long>(_arrayData.size());
}

ui::TableViewCellPtr gonggaoDetailViewController::cellForRow(ui::TableView& table,
                                                             const ui::IndexPath& path) {
    auto cell =
        std::dynamic_pointer_cast<replayListTableViewCell>(table.dequeueReusableCell(kCellIdentifier));
    // No cell may be free for reuse yet. The mode is set at creation only, since every cell with
    // this identifier is a plain reply row.
    if (!cell) {
        cell = ui::View::create<replayListTableViewCell>(ui::TableViewCellStyle::Default, kCellIdentifier);
        cell->setIsHeader(false);
    }
    cell->setTextColor(C("#229c73"));
    cell->setData(_arrayData.at(static_cast<std::size_t>(path.row)));
    if (auto* nav = navigationController()) cell->navi = nav->shared_from_this();
    return cell;
}

// `heights_` is given the rows and a way to measure one: filling the sizing cell, whose `setData`
// answers the height.
std::optional<double> gonggaoDetailViewController::heightForRow(ui::TableView&, const ui::IndexPath& path) {
    return heights_.height(_arrayData, static_cast<std::size_t>(path.row),
                           [this](const core::Value& record) { return sizingCell().setData(record); });
}

// A class-space post is set apart from its replies by 15 points; the other kinds have no gap.
std::optional<double> gonggaoDetailViewController::heightForHeaderInSection(ui::TableView&, long) {
    return type == kClassSpace ? 15 : 0;
}

void gonggaoDetailViewController::didSelectRow(ui::TableView& table, const ui::IndexPath& path) {
    table.deselectRow(path, true);
}

std::optional<ui::TableViewCellEditingStyle> gonggaoDetailViewController::editingStyleForRow(
    ui::TableView&, const ui::IndexPath& path) {
    return ownItemEditingStyle(path, ListItems::Rows);
}

// Derived from the editing style, so a row can be edited exactly when it offers deletion.
bool gonggaoDetailViewController::canEditRow(ui::TableView& table, const ui::IndexPath& path) {
    return editingStyleForRow(table, path) == ui::TableViewCellEditingStyle::Delete;
}

void gonggaoDetailViewController::commitEditingStyle(ui::TableView&, ui::TableViewCellEditingStyle style,
                                                     const ui::IndexPath& path) {
    if (style != ui::TableViewCellEditingStyle::Delete) return;
    deleteReply(_arrayData.at(static_cast<std::size_t>(path.row)), path.section);
}

// Removes a reply on the server first and from the list only after success, so a refusal leaves
// the row where it was. A reply without an id cannot be named to the server and is left alone.
void gonggaoDetailViewController::deleteReply(const core::Value& reply, long section) {
    if (isEmptyString(reply["id"])) return;
    auto screen = sharedSelf<gonggaoDetailViewController>();
    netApi::publicRequestWithValue(
        core::Value::dictionary({{"replyid", reply["id"]}}), "deletereply", 0,
        [screen, reply, section](std::shared_ptr<ZPResponse> response) {
            if (!ZPResponse::succeeded(response)) {
                ui::ProgressHUD::dismissWithError(ZPResponse::messageOr(response, "删除回复失败"));
                return;
            }
            ui::ProgressHUD::dismiss();
            // The row itself: others may have come or gone meanwhile.
            const std::size_t index = screen->_arrayData.indexOfIdentical(reply);
            // The list may have been loaded again since the request; then there is no row to
            // remove and the count is left as it is.
            if (index == core::Value::npos) return;
            // The row and its height go before the table is told, because the table asks for both
            // while it updates. They must go together: with index 2 of 5 removed, the old entries
            // 3 and 4 become 2 and 3 in both lists.
            screen->_arrayData.removeAt(index);
            screen->heights_.removeAt(index);
            screen->_viewTable->deleteRows({ui::IndexPath::forRow(static_cast<long>(index), section)},
                                           ui::TableViewRowAnimation::Automatic);
            // The count has to change before `redrawHeader`, which reads it from the records.
            screen->replyCountChanged(-1);
            screen->redrawHeader();
        });
}

// Flags between screens

void gonggaoDetailViewController::viewWillAppear(bool animated) {
    BasicViewController::viewWillAppear(animated);
    // The reply screen is given this same object, so a "1" set there is seen here. It is put back
    // to "0" at once so that one reply is counted once. The count goes up locally first, and
    // `refreshHeader` then brings the server's number.
    if (repayTag.str() == "1") {
        repayTag.setString("0");
        replyCountChanged(1);
        refreshHeader();
        _viewTable->reloadData();
    }
    // This flag asks for more than the one above: the item is fetched again and the reply list
    // starts a refresh too.
    if (refrshTag.str() == "1") {
        refreshHeader();
        if (auto header = _viewTable->refreshHeader()) header->beginRefreshing();
        refrshTag.setString("0");
        // The flag has just been cleared, so this remembers for `back` that the opener still has
        // to hear of the change.
        _bHadRfresh = true;
    }
    // Runs at every appearance, so a sign-in count raised on the roster, which shares the `sign`
    // value, shows without a request. On the first one it draws what the opener passed, before the
    // fetched notice arrives.
    if (type == kNotice) restGongGaoDetailHeader();
}

void gonggaoDetailViewController::back(ui::Button* sender) {
    // The opener shares the flag: it reloads too when it shows again.
    if (_bHadRfresh) refrshTag.setString("1");
    BasicViewController::back(sender);
}

// Opening other screens

void gonggaoDetailViewController::replay() {
    // Despite its name, the call answers true when the user may go on. Otherwise the reply waits
    // for `hadLogin`.
    if (ifNotLoginShowPromptDlg()) {
        enterRplay();
    } else {
        afterLogin_ = AfterLogin::Reply;
    }
}

void gonggaoDetailViewController::hadLogin() {
    // A sign-in goes on with what started it.
    if (afterLogin_ == AfterLogin::Compose) {
        openComposer();
    } else {
        enterRplay();
    }
    // Back to the default, so that a later sign-in not started by the right button leads to the
    // reply screen.
    afterLogin_ = AfterLogin::Reply;
}

// Both flags are passed as objects, not as texts, which is how a change made on the reply screen
// reaches `viewWillAppear` here. If the registry makes no screen, nothing is opened.
void gonggaoDetailViewController::enterRplay() {
    const core::Value properties = core::Value::dictionary({{"subject", _dicInfo["title"]},
                                                            {"id", ID},
                                                            {"replayWhat", _replayType},
                                                            {"repayTag", repayTag},
                                                            {"refrshTag", refrshTag}});
    if (auto composer = ScreenRegistry::make("replayViewController", properties)) {
        PostOpeners::push(this, composer);
    }
}

// The roster gets the `sign` value of `data` itself, so a count raised there is already in the
// record when the header is drawn again.
void gonggaoDetailViewController::sign() {
    const core::Value properties = core::Value::dictionary({{"ID", data["id"]}, {"signCount", data["sign"]}});
    if (auto roster = ScreenRegistry::make("signinViewController", properties)) {
        PostOpeners::push(this, roster);
    }
}

void gonggaoDetailViewController::rightBtnClicked(ui::Button*) {
    if (!checkLogin()) {
        // Remembered so that `hadLogin` goes on to the composer and not to a reply.
        afterLogin_ = AfterLogin::Compose;
        return;
    }
    openComposer();
}

void gonggaoDetailViewController::openComposer() {
    // The button's title decides what opens and must match the words set in `viewDidLoad`. With
    // any other title no composer is made and the method ends without effect.
    const std::string title = _btnRight->title();
    ui::ViewControllerPtr composer;
    if (title == "发公告") {
        composer = ScreenRegistry::make(
            "newGonggaoViewController",
            core::Value::dictionary({{"refrshTag", refrshTag}, {"type", gongGaoType}, {"ID", noticeid}}));
    } else if (title == "发动态") {
        composer = ScreenRegistry::make("newZoneViewController");
    } else if (title == "发话题") {
        composer =
            ScreenRegistry::make("newSubjectViewController",
                                 core::Value::dictionary({{"forumid", forumid}, {"refrshTag", refrshTag}}));
    }
    if (!composer) return;
    PostOpeners::push(this, composer);
}

// Title and address come from `_dicInfo`, so they are there only once a fetched item has filled
// it.
void gonggaoDetailViewController::share() {
    sharer_.shareTopic(*view(), _dicInfo["title"], _dicInfo["shareurl"]);
}
