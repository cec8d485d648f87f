/*
 * Runs the class tab: a header with adverts and entry icons above a paged feed, all of it behind a
 * cover until the user belongs to a class. checkLoginRefresh is the gate; it runs on view load and
 * on sign-in, and either loads adverts and feed or raises the cover with the join button or the
 * waiting text. Feed requests meet in getListDataById, whose replies fill _arrayData and move
 * _nStartPage. Two generation counters, one for the feed and one for the adverts, let a late reply
 * see that it has been superseded and drop itself.
 */
#include "src/common/teachcommon/viewcontrollers/class/home/classViewController.h"

#include <cmath>
#include <limits>

#include "platform/ui/base/Screen.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/lists/RefreshFooter.h"
#include "platform/ui/lists/RefreshHeader.h"
#include "platform/ui/overlays/ProgressHUD.h"
#include "platform/ui/view/Window.h"
#include "src/common/controllers/ScreenRegistry.h"
#include "src/common/controllers/UIWindowShowCoverView.h"
#include "src/common/controllers/baseAppDelegate.h"
#include "src/common/controllers/registerLogInCommonUI.h"
#include "src/common/controllers/userInfoManager.h"
#include "src/common/help/CreationUIItemHelper.h"
#include "src/common/help/UIItemHelpers.h"
#include "src/common/help/UIViewAdditions.h"
#include "src/common/help/ViewFactories.h"
#include "src/common/net/netApi.h"
#include "src/common/teachcommon/viewcontrollers/class/home/classSelectView.h"
#include "src/common/teachcommon/viewcontrollers/class/home/classTableViewCell.h"
#include "src/common/teachcommon/viewcontrollers/class/home/joinCalssView.h"
#include "src/common/views/PublicAdScrollView.h"

namespace {

using V = UIViewAdditions;

constexpr double kChooserRowHeight = 35;
constexpr const char* kDetailScreen = "gonggaoDetailViewController";

// The tolerance is so small that this amounts to equality: 736 matches only a screen 736 points
// high.
bool isScreenHeight(double height) {
    return std::abs(ui::Screen::bounds().height() - height) <= std::numeric_limits<double>::epsilon();
}

// The header and the carousel grow with the phone's screen.
double headerHeight() {
    return isScreenHeight(736) ? 290 : isScreenHeight(667) ? 260 : 230;
}

bool isJoined() {
    return userInfoManager::shared().joinclass() == 1;
}

}  // namespace

// The position in this table is a shared key: it gives the button's tag, the slot of the red dot
// and the screen to open. viewDidLoad binds the two counters to positions 0 and 1, so reordering
// the entries would move the dots to other icons.
const std::array<classViewController::Entry, 5>& classViewController::entries() {
    static const std::array<Entry, 5> icons{{
        {"class_gonggao", "公告", "gonggaoMainListViewController"},
        {"class_zone", "空间", "classZoneViewController"},
        {"class_album", "相册", "albumListViewController"},
        {"class_address_list", "通讯录", "addressListViewController"},
        {"class_parents_meeting", "家长会", "meetingListViewController"},
    }};
    return icons;
}

void classViewController::didCreate() {
    BasicViewController::didCreate();
    auto weak = weakSelf<classViewController>();
    auto& center = core::NotificationCenter::defaultCenter();
    // Registered at creation and not at view load, so a sign-in is heard even when the tab has
    // never been shown; hadLogin then builds the view.
    hadLoginObservation_ = center.addObserver("hadlogin", [weak](const core::Notification&) {
        if (auto self = weak.lock()) self->hadLogin();
    });
    logoutObservation_ = center.addObserver("logout", [weak](const core::Notification&) {
        if (auto self = weak.lock()) self->signedOut();
    });
}

// Nothing of the user who signed out stays for the next one: the feed, the adverts, the
// class's title; replies still on their way are dropped.
void classViewController::signedOut() {
    forgetFeed();
    // An advert request still in flight carries the old number, so its reply cannot refill the
    // carousel cleared below.
    ++adsGeneration_;
    if (adScrollView_) adScrollView_->clearAds();
    setTitle("");
}

// Building

void classViewController::viewDidLoad() {
    BasicViewController::viewDidLoad();
    setTitle("");
    const double w = view()->bounds().width();
    _viewTable = createTableView(view().get(), ui::TableViewStyle::Plain, this, this,
                                 ui::Rect(0, 0, w, tabContentHeight()));
    _viewTable->setSeparatorColor(ui::Color::clear());
    _viewTable->setBackgroundColor(C("#eeeeee"));
    // The table must exist first, as the header and the refresh controls are attached to it. The
    // header in turn creates the carousel that getAdList fills and the dots that the counter
    // observers below write to, so it has to come before both.
    buildHeader();
    showRefrsh();
    viewJoin_ = ui::View::create<joinCalssView>(ui::Rect());
    checkLoginRefresh();

    auto weak = weakSelf<classViewController>();
    // Makes one observer per icon: the outer call fixes the index, and the inner function receives
    // the old and new count and uses only the new one. The capture is weak because the shared app
    // delegate it is registered with should not keep this screen alive.
    auto dot = [weak](std::size_t index) {
        return [weak, index](const std::optional<std::string>&, const std::optional<std::string>& now) {
            if (auto self = weak.lock()) self->showDot(index, now);
        };
    };
    // Counters that came before the view show at once.
    auto& app = baseAppDelegate::shared();
    countGonggaoObservation_ = app.observeCountGonggao(dot(0), true);
    countKongjianObservation_ = app.observeCountKongjian(dot(1), true);
}

void classViewController::buildHeader() {
    const double w = ui::Screen::bounds().width();
    const double h = headerHeight();
    const double a = PublicAdScrollView::standardHeight();
    auto header = createColorView(nullptr, ui::Color::white(), ui::Rect(0, 0, w, h));
    adScrollView_ = ui::View::create<PublicAdScrollView>(ui::Rect(0, 0, w, a), 0);
    adScrollView_->setDelegate(this);
    adScrollView_->setBackgroundColor(C("#eeeeee"));
    header->addSubview(adScrollView_);

    auto bar = createColorView(header.get(), ui::Color::white(), ui::Rect(0, a + 10, w, h - a - 10));
    bar->setUserInteractionEnabled(true);
    const float count = static_cast<float>(entries().size());
    // 5 points stay free at each side and the rest is split evenly. At 375 points a slot is (375 -
    // 10) / 5 = 73 and an icon 73 - 28 = 45, centred with 14 on either side; the second slot
    // starts at 78 and its icon at 92.
    const float slot = (static_cast<float>(w) - 10) / count;
    const float side = slot - 28;
    auto weak = weakSelf<classViewController>();
    for (std::size_t i = 0; i < entries().size(); ++i) {
        const Entry& entry = entries()[i];
        const float x = slot * static_cast<float>(i) + 5;
        auto icon = createImageView(bar.get(), entry.imageName, ui::Rect(x + 14, 0, side, side));
        // A child of the icon, so its frame is relative to it: with a 45-point icon the dot covers
        // 35 to 45 in its top right corner. It stays hidden until showDot gets a count.
        auto dot = createImageView(icon.get(), "", ui::Rect(side - 10, 0, 10, 10));
        dot->setBackgroundColor(ui::Color::red());
        dot->setCornerRadius(5);
        dot->setClipsToBounds(true);
        dot->setHidden(true);
        arrayRedTag_.push_back(dot);
        auto title = createLabel(bar.get(), entry.imageTitle, ui::Color::black(), systemFont(13),
                                 ui::TextAlignment::Center, ui::Rect(x, V::bottom(*icon) + 5, slot, 10));
        title->setTag(0);
        // A clear button laid over the icon and its title takes the tap for both, so it has to be
        // added after them.
        auto button = createButton(
            bar.get(), "", "",
            [weak](ui::Button& sender) {
                if (auto self = weak.lock()) self->btnClicked(sender);
            },
            "", ui::Rect(x + 14, 0, slot, V::height(*bar)));
        // The base keeps these tags apart from the default 0; btnClicked subtracts it to get back
        // the index into entries().
        button->setTag(kIconButtonTag + static_cast<long>(i));
        iconButtons_.push_back(button);
    }
    _viewTable->setTableHeaderView(header);
}

void classViewController::showRefrsh() {
    auto weak = weakSelf<classViewController>();
    // A pull-down asks for the first page; the list and its page counter change when it comes,
    // so a failed one leaves the next pull-up where it was.
    auto header = ui::RefreshHeader::withAction([weak] {
        if (auto self = weak.lock()) self->loadFeed(1);
    });
    header->setAutomaticallyChangeAlpha(true);
    _viewTable->setRefreshHeader(header);
    _viewTable->setRefreshFooter(ui::RefreshFooter::withAction([weak] {
        auto self = weak.lock();
        if (!self) return;
        auto& footer = self->_viewTable->refreshFooter();
        // After a short page the footer is marked as finished; a further pull-up just ends the
        // animation and sends no request.
        if (footer && footer->hasNoMoreData()) {
            footer->endRefreshing();
            return;
        }
        self->getListDataByCalssIndex(self->nClassSelectIndex_);
    }));
}

// The reload comes first so that changes made to the rows in place, such as a raised sign-in
// count, show at once. The pull-down started at the end then asks for the first page again.
void classViewController::viewWillAppear(bool animated) {
    BasicViewController::viewWillAppear(animated);
    _viewTable->reloadData();
    core::NotificationCenter::defaultCenter().post("refreshRedTag");
    checkLogin();
    if (auto& header = _viewTable->refreshHeader()) header->beginRefreshing();
}

// The gate

void classViewController::hadLogin() {
    checkLoginRefresh();
}

// Decides what the tab shows from the membership: 1 is a member and loads the content, 2 has
// applied and sees the waiting text, and other values get the join button. Without a signed-in
// user it changes nothing. It can be run repeatedly, as the cover is built once and then only
// shown or hidden.
void classViewController::checkLoginRefresh() {
    auto& user = userInfoManager::shared();
    if (!user.isLogin()) return;
    // A sign-in before the tab was ever shown builds the screen, whose load runs the gate.
    if (!isViewLoaded()) {
        // Asking for the view loads it, and viewDidLoad calls this method again with the view in
        // place. Going on from here would send the requests twice.
        view();
        return;
    }
    const int membership = user.joinclass();
    if (membership == 1) {
        if (cover_) cover_->setHidden(true);
        baseAppDelegate::shared().setClassID(user.classID());
        getAdList();
        getListDataById(user.classID(), 1);
        return;
    }
    // Behind the cover nothing of another class or user is kept.
    forgetFeed();
    // An existing cover is moved to the front again, so that views added since it was built do not
    // lie over it.
    if (cover_) {
        view()->bringSubviewToFront(cover_.get());
    } else {
        buildCover();
    }
    cover_->setHidden(false);
    const bool waiting = membership == 2;
    coverWaitingLabel_->setHidden(!waiting);
    coverJoinButton_->setHidden(waiting);
}

void classViewController::buildCover() {
    const double w = ui::Screen::bounds().width();
    cover_ = createColorView(view().get(), C("#eeeeee"), view()->bounds());
    cover_->setUserInteractionEnabled(true);
    // The height follows the width at a fixed ratio: at 375 points the picture is 335 wide and
    // about 192.6 high, which puts the button's top near 272.6.
    const float imageHeight = static_cast<float>(w - 40) * 0.575f;
    auto image = createImageView(cover_.get(), "joinClass", ui::Rect(20, 70, w - 40, imageHeight));
    coverJoinButton_ = registerLogInCommonUI::createBtnWithText(cover_.get(), "加入班级");
    coverJoinButton_->setFrame(ui::Rect(60, V::bottom(*image) + 10, w - 120, 40));
    auto weak = weakSelf<classViewController>();
    coverJoinButton_->addTarget(ui::ControlEventTouchUpInside, [weak] {
        if (auto self = weak.lock()) self->join();
    });
    coverWaitingLabel_ = createLabel(cover_.get(), kWaitingText, ui::Color::black(), systemFont(15),
                                     ui::TextAlignment::Center, coverJoinButton_->frame());
    // Widening keeps the left edge, so the label has to be centred again afterwards. At 375 points
    // it grows from 255 to 335 and ends up 20 from either side. It shares the button's place,
    // which works because the gate shows only one of them.
    V::setWidth(*coverWaitingLabel_, V::width(*coverWaitingLabel_) + 80);
    V::setCenterX(*coverWaitingLabel_, view()->bounds().width() / 2);
}

void classViewController::join() {
    // Membership is read at the tap and not when the cover was drawn, so an application that is
    // already waiting gets the message instead of a second form.
    if (userInfoManager::shared().joinclass() == 2) {
        showAlertMessage("您的申请已经在审核中，请耐心等待");
        return;
    }
    ui::Window* window = ui::Window::keyWindow();
    if (!window) return;
    viewJoin_->showInView(*window);
    viewJoin_->setDeleagte(this);
}

void classViewController::OKTouched() {
    // joinPending_ lets a second press pass without effect while the first request is out. The
    // reply clears it before looking at the result, so a failed application can be sent again.
    if (userInfoManager::shared().userid().empty() || joinPending_) return;
    joinPending_ = true;
    ui::ProgressHUD::show();
    const core::Value form = core::Value::dictionary(
        {{"mobile", viewJoin_->tel()}, {"name", viewJoin_->email()}, {"invitecode", viewJoin_->code()}});
    auto self = sharedSelf<classViewController>();
    netApi::publicRequestWithValue(form, "joinclass", 0, [self](std::shared_ptr<ZPResponse> response) {
        self->joinPending_ = false;
        if (!ZPResponse::succeeded(response)) {
            // The form stays with what was typed, for another try.
            ui::ProgressHUD::dismissWithError(ZPResponse::messageOr(response, "申请加入班级失败"));
            return;
        }
        ui::ProgressHUD::dismiss();
        // Has to come before checkLoginRefresh() below, which reads the membership again to switch
        // the cover from the button to the waiting text.
        userInfoManager::shared().setJoinClassWaiting();
        self->viewJoin_->touched();
        self->checkLoginRefresh();
    });
}

// Adverts and entries

void classViewController::getAdList() {
    const std::string userid = userInfoManager::shared().userid();
    if (userid.empty()) return;
    ui::ProgressHUD::show();
    auto self = sharedSelf<classViewController>();
    // Remembered with the request and compared in the reply; signing out raises the member, so
    // adverts asked for by the previous user are not loaded.
    const std::uint64_t generation = adsGeneration_;
    netApi::publicRequestWithValue(core::Value::dictionary({{"userid", userid}}), "getclassadlist", 0,
                                   [self, generation](std::shared_ptr<ZPResponse> response) {
                                       // The gate sends the feed request right after this one, and
                                       // that may already have put up an error. Only a busy
                                       // indicator is dismissed, so the error stays readable. This
                                       // is done before the generation check, so a dropped reply
                                       // clears the indicator too.
                                       if (ui::ProgressHUD::kind() == ui::ProgressHUD::Kind::Busy)
                                           ui::ProgressHUD::dismiss();
                                       if (generation != self->adsGeneration_) return;
                                       if (ZPResponse::succeeded(response))
                                           self->adScrollView_->loadAdsArr(response->result["adlist"]);
                                   });
}

void classViewController::publicAdScrollView(PublicAdScrollView& carousel, const core::Value& ad) {
    BasicViewController::publicAdScrollView(&carousel, ad);
}

void classViewController::btnClicked(ui::Button& sender) {
    const long index = sender.tag() - kIconButtonTag;
    // Guards the table lookup below: a tag lower than the base gives a negative index, and one
    // past the last icon gives an index beyond the entries.
    if (index < 0 || index >= static_cast<long>(entries().size())) return;
    const std::string name = entries()[static_cast<std::size_t>(index)].jumpViewController;
    // A screen whose class this build does not have opens nothing.
    if (name.empty() || !ScreenRegistry::isRegistered(name)) return;
    auto screen =
        ScreenRegistry::make(name, core::Value::dictionary({{"ID", userInfoManager::shared().classID()}}));
    push(std::move(screen));
}

// Null for an index past the last icon, and for any index before the header has been built.
ui::Button* classViewController::iconButton(std::size_t index) const {
    return index < iconButtons_.size() ? iconButtons_[index].get() : nullptr;
}

// Does nothing when the screen could not be made or when this controller is not in a navigation
// stack, so callers can pass the registry's result straight on.
void classViewController::push(ui::ViewControllerPtr screen) {
    auto* nav = navigationController();
    if (!screen || !nav) return;
    screen->setHidesBottomBarWhenPushed(true);
    nav->pushViewController(std::move(screen), true);
}

// A missing count, an empty one and "0" hide the dot; a count such as "3" shows it. The number
// itself is not displayed.
void classViewController::showDot(std::size_t index, const std::optional<std::string>& count) {
    if (index >= arrayRedTag_.size()) return;
    const bool empty = !count || isEmptyString(core::Value(*count));
    arrayRedTag_[index]->setHidden(empty || *count == "0");
}

bool classViewController::isDotShown(std::size_t index) const {
    return index < arrayRedTag_.size() && !arrayRedTag_[index]->isHidden();
}

// The feed

void classViewController::forgetFeed() {
    // Raising the generation makes replies in flight drop themselves; otherwise one could refill
    // the rows after they were cleared. The table is tested because a sign-out can arrive before
    // the view was ever loaded.
    ++feedGeneration_;
    _arrayData.clear();
    if (_viewTable) _viewTable->reloadData();
}

// The index is not used: the next page to ask for is in _nStartPage, so callers set that first.
void classViewController::getListDataByCalssIndex(long) {
    loadFeed(_nStartPage);
}

void classViewController::loadFeed(std::int64_t page) {
    // Behind the cover there is no feed to ask for.
    if (!isJoined()) {
        // The refresh control is already spinning when its action gets here, so it has to be
        // stopped even though no request goes out.
        endRefrsh();
        return;
    }
    getListDataById(userInfoManager::shared().classID(), page);
}

// Asks for one page of a class's feed: the given page, or _nStartPage when none is given. The page
// is carried into the reply, so the counter is moved from what was asked for and not from what the
// member holds by then.
void classViewController::getListDataById(const std::string& classId, std::optional<std::int64_t> asked) {
    const std::string userid = userInfoManager::shared().userid();
    if (userid.empty() || classId.empty()) {
        endRefrsh();
        return;
    }
    const std::int64_t page = asked.value_or(_nStartPage);
    // A first page supersedes every request before it: their late replies are dropped.
    if (page == 1) ++feedGeneration_;
    // Later pages keep the generation of the first page they continue. If page 3 is in flight when
    // a refresh asks for page 1, the number goes up and the reply for page 3 is dropped instead of
    // being added to the new list.
    const std::uint64_t generation = feedGeneration_;
    ui::ProgressHUD::show();
    const core::Value form = core::Value::dictionary(
        {{"userid", userid}, {"classid", classId}, {"startpage", std::to_string(page)}, {"pagecount", "20"}});
    auto self = sharedSelf<classViewController>();
    netApi::publicRequestWithValue(
        form, "getclasshomelist", 0, [self, generation, page](std::shared_ptr<ZPResponse> response) {
            if (generation != self->feedGeneration_) return;
            if (ZPResponse::succeeded(response)) {
                ui::ProgressHUD::dismiss();
                const core::Value rows = response->result["contentlist"];
                const std::size_t count = rows.isArray() ? rows.size() : 0;
                auto& footer = self->_viewTable->refreshFooter();
                // A full page means there may be more: after a full page 2 the counter becomes 3
                // and the footer is usable again. A shorter page, an empty or missing list
                // included, leaves the counter alone and marks the end. A failed request changes
                // neither.
                if (count >= kPageSize) {
                    self->_nStartPage = page + 1;
                    if (footer) footer->resetNoMoreData();
                } else if (footer) {
                    footer->noticeNoMoreData();
                }
                self->setTitle(response->result["classname"].toString());
                auto& header = self->_viewTable->refreshHeader();
                // A first page, a running pull-down or a change of class replaces the rows;
                // otherwise this is a pull-up and the new rows go below the old ones. The clearing
                // waits for a successful reply, so a failure leaves the old rows on screen.
                if (page == 1 || (header && header->isRefreshing()) || self->bIsSeeAnotherCalss_)
                    self->_arrayData.clear();
                // Each row becomes a mutable copy because the like button and the detail screen
                // write into it later.
                for (std::size_t i = 0; i < count; ++i) self->_arrayData.append(mutableDeepCopy(rows.at(i)));
                self->_viewTable->reloadData();
            } else {
                ui::ProgressHUD::dismissWithError(ZPResponse::messageOr(response, "获取班级公告失败"));
            }
            // Cleared on failure as well, or the next pull-up would replace the rows instead of
            // adding to them.
            self->bIsSeeAnotherCalss_ = false;
            self->endRefrsh();
        });
}

long classViewController::numberOfRowsInSection(ui::TableView&, long) {
    return static_cast<long>(_arrayData.size());
}

std::optional<double> classViewController::heightForRow(ui::TableView&, const ui::IndexPath&) {
    return classTableViewCell::kRowHeight;
}

ui::TableViewCellPtr classViewController::cellForRow(ui::TableView& table, const ui::IndexPath& path) {
    auto cell = std::dynamic_pointer_cast<classTableViewCell>(
        table.dequeueReusableCell(classTableViewCell::kIdentifier));
    if (!cell) {
        cell = ui::View::create<classTableViewCell>(ui::TableViewCellStyle::Default,
                                                    classTableViewCell::kIdentifier);
    }
    // The cell gets the list's own row, so a like written there is still in _arrayData when the
    // row is shown again.
    cell->setData(_arrayData.at(static_cast<std::size_t>(path.row)));
    return cell;
}

void classViewController::didSelectRow(ui::TableView& table, const ui::IndexPath& path) {
    table.deselectRow(path, true);
    const core::Value row = _arrayData.at(static_cast<std::size_t>(path.row));
    // An entry that is not a dictionary has no fields to hand over, so the tap only removes the
    // highlight.
    if (!row.isDictionary()) return;
    // The detail writes into the row and raises its sign-in count in place.
    const core::Value properties = core::Value::dictionary({{"type", 0},
                                                            {"ID", row["id"]},
                                                            {"noticeid", row["noticeid"]},
                                                            {"gongGaoType", "3"},
                                                            {"data", row},
                                                            {"signCount", row["sign"]}});
    push(ScreenRegistry::make(kDetailScreen, properties));
}

// The class chooser

void classViewController::getclasslist() {
    const std::string userid = userInfoManager::shared().userid();
    if (userid.empty()) return;
    ui::ProgressHUD::show();
    auto self = sharedSelf<classViewController>();
    netApi::publicRequestWithValue(
        core::Value::dictionary({{"userid", userid}}), "getclasslist", 0,
        [self](std::shared_ptr<ZPResponse> response) {
            if (!ZPResponse::succeeded(response)) {
                ui::ProgressHUD::dismissWithError(ZPResponse::messageOr(response, "获取班级列表失败"));
                return;
            }
            ui::ProgressHUD::dismiss();
            const core::Value list = response->result["classlist"];
            // Replaced only on success, and always with an array, so rightBtnClicked can walk it
            // without a check. The selection of index 0 that follows returns at once when 0 is
            // already selected.
            self->arrayClasses_ = list.isArray() ? list : core::Value::array();
            self->selectdAtIndex(0);
        });
}

void classViewController::rightBtnClicked(ui::Button*) {
    std::vector<std::string> names;
    for (const auto& item : arrayClasses_.items()) {
        if (!isEmptyString(item["classname"])) names.push_back(item["classname"].str());
    }
    ui::Window* window = ui::Window::keyWindow();
    if (names.empty() || !window) return;
    const ui::Rect screen = ui::Screen::bounds();
    double height = kChooserRowHeight * static_cast<double>(names.size());
    // The list grows by 35 a name until it would reach the bottom of the screen, then gets a fixed
    // height and scrolls. On a screen 667 high the limit is 603: 17 names take 595, while 18 would
    // take 630 and get 539 instead.
    if (height >= screen.height() - 64) height = screen.height() - 128;
    auto chooser = ui::View::create<classSelectView>(ui::Rect());
    chooser->setCellHeight(kChooserRowHeight);
    chooser->setDelegate(this);
    chooser->setData(names);
    chooser->setFrame(ui::Rect(screen.width() - 120, 64, 120, height));
    UIWindowShowCoverView::showViewInWindow(*window, chooser, ui::Color::clear());
    // The chooser was created with an empty frame and its table took that size; this stretches the
    // table to the frame set above. Without it the list would stay invisible.
    chooser->reLoadData();
}

void classViewController::selectdAtIndex(long index) {
    // Choosing the class already selected sends no request and keeps the rows and the page.
    if (index == nClassSelectIndex_) return;
    const core::Value chosen = objectAtIndexSafe(arrayClasses_, static_cast<std::size_t>(index));
    bIsSeeAnotherCalss_ = true;
    nClassSelectIndex_ = index;
    // Must be reset before the request below, which takes its page from here. Being page 1, it
    // also invalidates pages still on their way, and the flag set above makes the reply replace
    // the rows.
    _nStartPage = 1;
    getListDataByCalssIndex(index);
    const std::string name = chosen["classname"].toString();
    // Shown while the request runs; a successful reply then sets the title from its own
    // "classname".
    setTitle(name.empty() ? "班级" : name);
    if (!isEmptyString(chosen["id"])) baseAppDelegate::shared().setClassID(chosen["id"].str());
}
