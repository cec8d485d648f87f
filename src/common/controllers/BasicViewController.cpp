/*
 * Common base of the app's screens: bar buttons and title, paged lists, photo and video pickers,
 * login gates, advert taps and deletion of list items. A paged list goes from headerRefresh or
 * footerRefresh to getdata; a reply that brought rows goes to checkRefrah before they are added,
 * and endRefrsh closes the round. _nStartPage, _arrayData and pendingPullDown_ carry the list's
 * state between these calls. Deletion starts from an index path but follows the item itself until
 * the server has answered, and only then changes the list. Other screens are made by class name
 * through ScreenRegistry.
 */
#include "src/common/controllers/BasicViewController.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/ui/base/Screen.h"
#include "platform/ui/controllers/BackNavigation.h"
#include "platform/ui/controllers/NavigationBar.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/lists/RefreshFooter.h"
#include "platform/ui/lists/RefreshHeader.h"
#include "platform/ui/overlays/LeaveQuestion.h"
#include "platform/ui/overlays/ProgressHUD.h"
#include "platform/ui/view/Window.h"
#include "src/common/controllers/LoginScreen.h"
#include "src/common/controllers/ScreenRegistry.h"
#include "src/common/controllers/UIViewControllerHUD.h"
#include "src/common/controllers/userInfoManager.h"
#include "src/common/help/CreationUIItemHelper.h"
#include "src/common/help/StaticUtils.h"
#include "src/common/help/UIColorCommon.h"
#include "src/common/help/UIItemHelpers.h"
#include "src/common/net/netApi.h"

namespace {

constexpr double kTitleWidth = 100;
// Room kept on each side of a widened title for the back and right buttons.
constexpr double kTitleButtonRoom = 70;
constexpr const char* kNoCameraText = "该设备无摄像头";
constexpr const char* kLoginScreenClass = "AccountLoginViewController";
constexpr const char* kDetailScreenClass = "gonggaoDetailViewController";
constexpr const char* kBrowserScreenClass = "webViewController";

// Every screen's bar shows the same flat fill, which the bar stretches over itself: one small
// image for all the bars rather than a screen-wide one (a few hundred kB each).
ui::ImagePtr barFill() {
    struct Made {
        ui::ImagePtr image;
        double scale = 0;
    };
    static auto* made = new Made;  // never destroyed: bars may outlive static destruction
    const double scale = ui::Screen::scale();
    // The kept image serves until the screen's scale differs from the one it was drawn for.
    if (!made->image || made->scale != scale) {
        made->image = drewImage(
            UIColorCommon::colorWithHexString(core::Value(BasicViewController::kBarColor)), ui::Size{4, 4});
        made->scale = scale;
    }
    return made->image;
}

}  // namespace

BasicViewController::BasicViewController() {
    // The back button asks before it leaves a screen with unsent input.
    ui::installLeaveQuestion();
    _btnLeft = ui::View::create<ui::Button>(ui::Rect(0, 0, 40, 30));
    _btnLeft->setImage(ui::Image::named("nav_back"), ui::ControlStateNormal);
    _btnLeft->setImage(ui::Image::named("button_back_hl"), ui::ControlStateHighlighted);
    _btnLeft->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Left);
    _btnLeft->titleLabel().setFont(ui::Font::systemFont(17));
    _btnLeft->setTitleEdgeInsets({2, 0, 0, 0});
    leftContainer_ = ui::View::create(ui::Rect(0, 0, 40, 40));
    leftContainer_->setUserInteractionEnabled(true);
    leftContainer_->addSubview(_btnLeft);
    navigationItem().setLeftBarButtonItem(ui::BarButtonItem::withCustomView(leftContainer_));

    // Made here but not put on the bar; showRightBtnWithTitle does that, so a screen that never
    // calls it has no right button.
    _btnRight = ui::View::create<ui::Button>(ui::Rect(0, 0, 50, 44));
    _btnRight->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Right);
    _btnRight->setTitle("编辑", ui::ControlStateNormal);
    _btnRight->setTitleColor(ui::Color::black(), ui::ControlStateNormal);
    _btnRight->titleLabel().setFont(ui::Font::systemFont(19));
    _btnRight->setTitleEdgeInsets({2, 10, 0, 0});

    _titleLabel = ui::View::create<ui::Label>(ui::Rect(0, 0, kTitleWidth, 44));
    _titleLabel->setBackgroundColor(ui::Color::clear());
    _titleLabel->setTextColor(StaticUtils::parseColor("#231815"));
    _titleLabel->setFont(ui::Font::systemFont(21));
    _titleLabel->setTextAlignment(ui::TextAlignment::Center);
    navigationItem().setTitleView(_titleLabel);
}

BasicViewController::~BasicViewController() = default;

// The button handlers are attached here and not in the constructor, where no shared pointer owns
// the screen yet and a weak one to it can't be had. They hold it weakly, so the buttons a screen
// owns don't keep it alive.
void BasicViewController::didCreate() {
    ui::ViewController::didCreate();
    auto weak = weakSelf<BasicViewController>();
    // The bar's back arrow leaves as Esc and the back swipe do: asking first when something typed
    // or picked would be lost.
    _btnLeft->addTarget(ui::ControlEventTouchUpInside, [weak](ui::Button& sender) {
        auto self = weak.lock();
        if (!self) return;
        ui::leaveAfterAsking(*self, [weak, button = sender.weakSelf<ui::Button>()] {
            // The answer may come late: nothing happens if the screen has gone, and back gets null
            // if only the button has.
            auto screen = weak.lock();
            auto pressed = button.lock();
            if (screen) screen->back(pressed.get());
        });
    });
    _btnRight->addTarget(ui::ControlEventTouchUpInside, [weak](ui::Button& sender) {
        if (auto self = weak.lock()) self->rightBtnClicked(&sender);
    });
}

std::shared_ptr<ui::Button> BasicViewController::showRightBtnWithTitle(const std::string& title) {
    _btnRight->setTitle(title, ui::ControlStateNormal);
    // Clears the insets set in the constructor, which push the title 2 points down and 10 to the
    // right.
    _btnRight->setTitleEdgeInsets({});
    navigationItem().setRightBarButtonItem(ui::BarButtonItem::withCustomView(_btnRight));
    return _btnRight;
}

// Paging

void BasicViewController::showRefrsh() {
    if (!_viewTable) {
        core::debugLog("showRefrsh without a table");
        return;
    }
    auto weak = weakSelf<BasicViewController>();
    auto header = ui::RefreshHeader::withAction([weak] {
        if (auto self = weak.lock()) self->headerRefresh();
    });
    header->setAutomaticallyChangeAlpha(true);
    _viewTable->setRefreshHeader(header);
    _viewTable->setRefreshFooter(ui::RefreshFooter::withAction([weak] {
        if (auto self = weak.lock()) self->footerRefresh();
    }));
}

void BasicViewController::headerRefresh() {
    auto& footer = _viewTable->refreshFooter();
    // Kept so that a failed pull-down leaves the list where it was.
    pendingPullDown_ = PullDownState{_nStartPage, footer && footer->hasNoMoreData()};
    _nStartPage = 1;
    if (footer) footer->resetNoMoreData();
    getdata();
}

void BasicViewController::footerRefresh() {
    auto& footer = _viewTable->refreshFooter();
    // Once the last page is in, a pull at the bottom ends at once and sends no request.
    if (footer && footer->hasNoMoreData()) {
        footer->endRefreshing();
        return;
    }
    getdata();
}

// Call it for a successful reply, before the new rows are appended and before endRefrsh. After a
// pull-down it empties _arrayData, so rows added earlier would be lost, and it knows a pull-down
// only by the header that is still refreshing.
void BasicViewController::checkRefrah(const core::Value& rows) {
    // Anything but an array counts as no rows, and so as the end of the list.
    const std::size_t count = rows.isArray() ? rows.size() : 0;
    auto footer = _viewTable ? _viewTable->refreshFooter() : nullptr;
    auto header = _viewTable ? _viewTable->refreshHeader() : nullptr;
    // A full page means there may be more, so the next request asks for the page after it: 3
    // becomes 4, and after a pull-down, which starts at 1, it becomes 2. A shorter page leaves the
    // number alone and tells the footer that the list is complete.
    if (count >= kPageSize) {
        ++_nStartPage;
    } else if (footer) {
        footer->noticeNoMoreData();
    }
    if (header && header->isRefreshing()) {
        // The pull-down succeeded: its page starts the list afresh.
        pendingPullDown_.reset();
        _arrayData.clear();
    }
}

// Ends both spinners after success and failure alike. Without a table there is nothing to end.
void BasicViewController::endRefrsh() {
    if (!_viewTable) return;
    auto footer = _viewTable->refreshFooter();
    auto header = _viewTable->refreshHeader();
    if (footer) footer->endRefreshing();
    // Still set only when the pull-down never reached checkRefrah, that is, when it failed. A list
    // that stood at page 4 was set to 1 by headerRefresh and goes back to 4 here, with the
    // footer's end mark if it had one, so the next footer pull carries on where the list stopped.
    if (pendingPullDown_) {
        _nStartPage = pendingPullDown_->page;
        if (footer && pendingPullDown_->noMoreData) footer->noticeNoMoreData();
        pendingPullDown_.reset();
    }
    if (header) header->endRefreshing();
}

std::string BasicViewController::startPageText() const {
    return std::to_string(_nStartPage);
}

// Navigation

void BasicViewController::back(ui::Button*) {
    if (auto* nav = navigationController()) nav->popViewController(true);
}

void BasicViewController::rightBtnClicked(ui::Button*) {}

void BasicViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::white());
    auto* nav = navigationController();
    // The first screen of a stack has nothing to go back to, so its back button is taken off.
    if (nav && !nav->viewControllers().empty() && nav->viewControllers().front().get() == this) {
        navigationItem().setLeftBarButtonItem(nullptr);
    }
    if (nav) {
        auto& bar = nav->navigationBar();
        bar.setBackgroundImage(barFill());
        bar.setTitleTextAttributes({ui::Font::boldSystemFont(20), ui::Color::black()});
        bar.setTintColor(ui::Color::black());
    }
    view()->setBackgroundColor(UIColorCommon::colorWithHexString("#eeeeee"));
}

void BasicViewController::pushViewController(ui::ViewControllerPtr vc, bool animated) {
    // Set on this screen, the one being covered, before the push. It stays set afterwards unless
    // needBottomBar says that the bar belongs here, in which case it is cleared again as soon as
    // the push has been made.
    setHidesBottomBarWhenPushed(true);
    if (auto* nav = navigationController()) nav->pushViewController(std::move(vc), animated);
    if (needBottomBar()) setHidesBottomBarWhenPushed(false);
}

void BasicViewController::setTitle(const std::string& title) {
    _titleLabel->setText(title);
    // Titles longer than four characters would be cut by the 100-point label: let it grow, but
    // leave room for the bar's buttons.
    const double widest = std::max(kTitleWidth, ui::Screen::bounds().width() - 2 * kTitleButtonRoom);
    const double wanted = std::ceil(_titleLabel->sizeThatFits(ui::Size{widest, 44}).width);
    const double width = std::clamp(wanted, kTitleWidth, widest);
    // An unchanged width needs no new layout.
    if (width == _titleLabel->bounds().width()) return;
    // About its centre, where the bar placed it; the bar centres it again on its next layout.
    _titleLabel->setBounds(ui::Rect(0, 0, width, 44));
    if (auto* bar = _titleLabel->superview()) bar->setNeedsLayout();
}

std::string BasicViewController::getTitle() const {
    return _titleLabel->text();
}

void BasicViewController::willDisplayCell(ui::TableView&, ui::TableViewCell& cell, const ui::IndexPath&) {
    hideTbaleViewLine(cell);
}

void BasicViewController::hideTbaleViewLine(ui::TableView& table) {
    table.setSeparatorInset({});
    table.setLayoutMargins({});
}

void BasicViewController::hideTbaleViewLine(ui::TableViewCell& cell) {
    cell.setSeparatorInset({});
    cell.setLayoutMargins({});
}

// Ends editing in the whole key window, so the keyboard focus goes whichever field has it.
void BasicViewController::imageBtnClick(ui::Button*) {
    if (auto* window = ui::Window::keyWindow()) window->endEditing(true);
}

// Pickers

void BasicViewController::clickedButtonAtIndex(ui::ActionSheet&, long index) {
    photoSourceChosen(index);
}

void BasicViewController::actionSheet(ui::View&, long buttonIndex) {
    photoSourceChosen(buttonIndex);
}

// The shared end of both action sheet callbacks: 0 takes a photo, 1 opens the library, and any
// other index, such as a cancel button's, does nothing.
void BasicViewController::photoSourceChosen(long index) {
    if (index == 0) {
        takePhoto();
    } else if (index == 1) {
        LocalPhoto();
    }
}

void BasicViewController::presentPicker(media::ImagePickerControllerPtr picker) {
    picker->setDelegate(this);
    // Kept in _picker before the pointer is moved into the presentation, which leaves the local
    // one empty.
    _picker = picker;
    presentViewController(std::move(picker), true, [] {});
}

void BasicViewController::LocalPhoto() {
    auto picker = ui::ViewController::create<media::ImagePickerController>();
    picker->setSourceType(media::ImagePickerSourceType::PhotoLibrary);
    picker->setAllowsEditing(true);
    presentPicker(std::move(picker));
}

// Tells the user itself when there is no camera, so the callers just return.
bool BasicViewController::hasCamera() {
    if (media::ImagePickerController::isSourceTypeAvailable(media::ImagePickerSourceType::Camera))
        return true;
    UIViewControllerHUD::showHint(kNoCameraText);
    return false;
}

void BasicViewController::takePhoto() {
    if (!hasCamera()) return;
    auto picker = ui::ViewController::create<media::ImagePickerController>();
    picker->setSourceType(media::ImagePickerSourceType::Camera);
    picker->setAllowsEditing(true);
    presentPicker(std::move(picker));
}

void BasicViewController::takeVedio() {
    if (!hasCamera()) return;
    auto picker = ui::ViewController::create<media::ImagePickerController>();
    picker->setSourceType(media::ImagePickerSourceType::Camera);
    // Movies only, at most 60 seconds long and in medium quality; otherwise set up like takePhoto.
    picker->setMediaTypes({media::kMediaTypeMovie});
    picker->setAllowsEditing(true);
    picker->setVideoMaximumDuration(60);
    picker->setVideoQuality(media::ImagePickerQuality::Medium);
    presentPicker(std::move(picker));
}

// Login gates

bool BasicViewController::checkLogin() {
    if (userInfoManager::shared().isLogin()) return true;
    auto login = ScreenRegistry::make(kLoginScreenClass);
    if (!login) return false;
    // Only a screen that implements LoginScreen gets this one as its delegate; another kind is
    // still shown, without one.
    if (auto* screen = dynamic_cast<LoginScreen*>(login.get())) {
        screen->setDelegate(sharedSelf<BasicViewController>());
    }
    auto nav = ui::ViewController::create<ui::NavigationController>(login);
    // The navigation controller presents when there is one, otherwise this screen does it itself.
    ui::ViewController* presenter = navigationController();
    if (!presenter) presenter = this;
    presenter->presentViewController(nav, true);
    return false;
}

// The asking form of checkLogin: it answers false straight away, and the login screen comes only
// from the alert's callback below, when the button with index 0 is pressed.
bool BasicViewController::ifNotLoginShowPromptDlg() {
    if (userInfoManager::shared().isLogin()) return true;
    ui::AlertView::make("提示", "发话题需要登录，现在登录么?", this, "确定", {"取消"})->show();
    return false;
}

void BasicViewController::clickedButtonAtIndex(ui::AlertView&, long index) {
    if (index == 0) checkLogin();
}

// Adverts

void BasicViewController::publicAdScrollView(PublicAdScrollView*, const core::Value& advert) {
    const std::string type = advert["type"].toString();
    ui::ViewControllerPtr screen;
    if (type == "1") {
        screen = ScreenRegistry::make(kDetailScreenClass);
        // The id is set before the push, so the screen has it when it loads. A screen of another
        // class is pushed without one.
        if (auto detail = std::dynamic_pointer_cast<BasicViewController>(screen)) {
            detail->ID = advert["id"].toString();
        }
    } else if (type == "3") {
        const core::Value content = advert["content"];
        if (isEmptyString(content)) return;
        screen = ScreenRegistry::make(kBrowserScreenClass, content);
    }
    // Also covers a class name for which the registry made no screen.
    if (!screen) return;
    screen->setHidesBottomBarWhenPushed(true);
    if (auto* nav = navigationController()) nav->pushViewController(std::move(screen), true);
}

// Deletion

std::optional<ui::TableViewCellEditingStyle> BasicViewController::editingStyleForRow(ui::TableView&,
                                                                                     const ui::IndexPath&) {
    return ui::TableViewCellEditingStyle::None;
}

void BasicViewController::commitEditingStyle(ui::TableView&, ui::TableViewCellEditingStyle style,
                                             const ui::IndexPath& path) {
    if (style == ui::TableViewCellEditingStyle::Delete) deleteItemByIndexPath(path, "", core::Value());
}

bool BasicViewController::isOwnItem(const core::Value& item) {
    const std::string userid = userInfoManager::shared().userid();
    // Without the test for an empty user id, an item with an empty userid would pass as the user's
    // own whenever no id is known.
    return !userid.empty() && item["userid"].toString() == userid;
}

namespace {

// In a list with one item per section the section number is the item's index, otherwise the row
// number is. A negative position becomes npos, which deleteItemByIndexPath tests for before it
// reads the item.
std::size_t itemIndex(const ui::IndexPath& path, BasicViewController::ListItems items) {
    const long position = items == BasicViewController::ListItems::Sections ? path.section : path.row;
    return position >= 0 ? static_cast<std::size_t>(position) : core::Value::npos;
}

}  // namespace

// Offers deletion only for the user's own items, as isOwnItem judges them. The ListItems value has
// to be the one later given to deleteOwnItem, or the two would look at different items.
ui::TableViewCellEditingStyle BasicViewController::ownItemEditingStyle(const ui::IndexPath& path,
                                                                       ListItems items) const {
    return isOwnItem(_arrayData.at(itemIndex(path, items))) ? ui::TableViewCellEditingStyle::Delete
                                                            : ui::TableViewCellEditingStyle::None;
}

// Sends the item's "id" under the name idKey, which differs from one operation to another: with
// idKey "topicid" and id 7 the argument is {"topicid": 7}. An item without an id sends no request.
void BasicViewController::deleteOwnItem(ui::TableViewCellEditingStyle style, const ui::IndexPath& path,
                                        const std::string& actType, const std::string& idKey,
                                        const std::string& failureText, ListItems items) {
    if (style != ui::TableViewCellEditingStyle::Delete) return;
    const core::Value id = _arrayData.at(itemIndex(path, items))["id"];
    if (isEmptyString(id)) return;
    deleteItemByIndexPath(path, actType, core::Value::dictionary({{idKey, id}}), failureText, items);
}

// Asks the server first and removes the item only after a successful reply, so a failed request
// leaves the list as it was and shows the server's message or failureText.
void BasicViewController::deleteItemByIndexPath(const ui::IndexPath& path, const std::string& actType,
                                                const core::Value& arg, const std::string& failureText,
                                                ListItems items) {
    if (actType.empty()) {
        core::debugLog("deleteItemByIndexPath without an operation");
        return;
    }
    // The item itself, not its position: other items may come or go before the reply.
    const std::size_t position = itemIndex(path, items);
    const core::Value row = position != core::Value::npos ? _arrayData.at(position) : core::Value();
    // A strong hold, unlike in the button handlers: the screen lives until the reply, so the
    // callback can use its list without a check.
    auto self = sharedSelf<BasicViewController>();
    netApi::publicRequestWithValue(
        arg, actType, 0, [self, row, section = path.section, failureText, items](auto response) {
            if (!ZPResponse::succeeded(response)) {
                ui::ProgressHUD::dismissWithError(ZPResponse::messageOr(response, failureText));
                return;
            }
            ui::ProgressHUD::dismiss();
            // Looks the item up again by identity. If it was at index 5 and the one at index 2 has
            // gone meanwhile, it is found at 4, and that row is deleted. An item that is no longer
            // there, after a refresh for instance, changes nothing.
            const std::size_t index =
                row.isNull() ? core::Value::npos : self->_arrayData.indexOfIdentical(row);
            if (index == core::Value::npos) return;
            // The data shrinks before the table is told, so whatever the table asks during the
            // deletion is answered without the item.
            self->_arrayData.removeAt(index);
            if (!self->_viewTable) return;
            // One item per section takes its whole section with it. Otherwise just the row goes,
            // at the new index but in the section from the original path.
            if (items == ListItems::Sections) {
                self->_viewTable->deleteSections({static_cast<long>(index)},
                                                 ui::TableViewRowAnimation::Automatic);
            } else {
                self->_viewTable->deleteRows({ui::IndexPath::forRow(static_cast<long>(index), section)},
                                             ui::TableViewRowAnimation::Automatic);
            }
        });
}
