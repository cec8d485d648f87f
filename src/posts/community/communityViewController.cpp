/*
 * Builds a screen whose table lists forums under an advert carousel set as the table header, and
 * fills the two with separate requests. viewWillAppear starts whichever request still has nothing
 * to show, so both can be running at once. They share one progress overlay, and loadingForums_
 * decides whether the advert reply may take it down. A tapped row leads either to the topics
 * screen or, for one forum type, to a separate tab bar pushed on the same navigation stack.
 */
#include "src/posts/community/communityViewController.h"

#include "platform/ui/base/Screen.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/overlays/ProgressHUD.h"
#include "src/common/help/UIItemHelpers.h"
#include "src/common/help/ViewFactories.h"
#include "src/common/net/netApi.h"
#include "src/posts/IconTitleRow.h"
#include "src/posts/community/market/markeTabbar.h"
#include "src/posts/community/market/marketClassifyViewController.h"
#include "src/posts/community/market/marketMainViewController.h"
#include "src/posts/community/market/shopCarViewController.h"
#include "src/posts/community/themeShowViewController.h"
#include "src/posts/detail/PostOpeners.h"

void communityViewController::viewDidLoad() {
    BasicViewController::viewDidLoad();
    setTitle("社区");
    const double w = ui::Screen::bounds().width();
    _viewTable = createTableView(view().get(), ui::TableViewStyle::Plain, this, this,
                                 ui::Rect(0, 0, w, tabContentHeight()));
    // The carousel has to exist before viewWillAppear, which reads its ads to decide whether to
    // load.
    _adScrollView =
        ui::View::create<PublicAdScrollView>(ui::Rect(0, 0, w, PublicAdScrollView::standardHeight()), 10);
    _adScrollView->setDelegate(this);
    _viewTable->setTableHeaderView(_adScrollView);
    _viewTable->setTableFooterView(ui::View::create(ui::Rect()));
    _viewTable->setBackgroundColor(C("#eeeeee"));
}

void communityViewController::viewWillAppear(bool animated) {
    BasicViewController::viewWillAppear(animated);
    // The market hides this stack's bar for its own; back here the bar shows again.
    if (auto* nav = navigationController()) nav->setNavigationBarHidden(false, animated);
    if (_adScrollView->ads().empty()) getAdList();
    // Both checks run on each appearance, so a list that failed or came back empty is requested
    // again, while a filled one is kept.
    if (_arrayData.empty()) getdata();
}

// Used by the advert reply only. If the adverts answer first, loadingForums_ is still true and the
// overlay stays for the forums. If the forums failed first, the flag is false but the overlay is
// no longer Busy, so the error stays readable.
void communityViewController::dismissBusyUnlessLoadingForums() const {
    if (!loadingForums_ && ui::ProgressHUD::kind() == ui::ProgressHUD::Kind::Busy) ui::ProgressHUD::dismiss();
}

void communityViewController::getAdList() {
    ui::ProgressHUD::show();
    // The handler holds a shared pointer to the screen, so a reply that comes after the screen was
    // left still finds it alive.
    auto self = sharedSelf<communityViewController>();
    netApi::publicRequestWithValue(core::Value::dictionary(), "getforumadlist", 0,
                                   [self](std::shared_ptr<ZPResponse> response) {
                                       // A failure says nothing: the carousel stays empty and is asked for
                                       // again next time.
                                       self->dismissBusyUnlessLoadingForums();
                                       if (ZPResponse::succeeded(response))
                                           self->_adScrollView->loadAdsArr(response->result["adlist"]);
                                   });
}

void communityViewController::getdata() {
    ui::ProgressHUD::show();
    // Raised before the request is sent, so that an advert reply arriving meanwhile leaves the
    // overlay alone.
    loadingForums_ = true;
    auto self = sharedSelf<communityViewController>();
    netApi::publicRequestWithValue(
        core::Value::dictionary(), "getforumlist", 0, [self](std::shared_ptr<ZPResponse> response) {
            // Lowered first, on success and failure alike; if it stayed true, later advert replies
            // could not dismiss their own overlay.
            self->loadingForums_ = false;
            if (ZPResponse::succeeded(response)) {
                ui::ProgressHUD::dismiss();
                // The old rows go only once a good reply is in hand, so a failed load leaves the
                // list as it was.
                self->_arrayData.clear();
                for (const core::Value forums = response->result["forumlist"];
                     const auto& forum : forums.items())
                    self->_arrayData.append(forum);
                self->_viewTable->reloadData();
            } else {
                ui::ProgressHUD::dismissWithError(ZPResponse::messageOr(response, kLoadFailure));
            }
            self->endRefrsh();
        });
}

// The delegate interface passes a reference and the base class's handler takes a pointer; the
// qualified call joins the two.
void communityViewController::publicAdScrollView(PublicAdScrollView& view, const core::Value& advert) {
    BasicViewController::publicAdScrollView(&view, advert);
}

long communityViewController::numberOfRowsInSection(ui::TableView&, long) {
    return static_cast<long>(_arrayData.size());
}

ui::TableViewCellPtr communityViewController::cellForRow(ui::TableView& table, const ui::IndexPath& path) {
    auto cell = IconTitleRow::dequeue(table, kCellIdentifier);
    // The row is a valid index because the row count is the array's size and getdata reloads the
    // table after changing the array.
    const core::Value forum = _arrayData.at(static_cast<std::size_t>(path.row));
    cell->fill(forum["imagepath"], forum["title"].toString(), "话题：" + forum["topic"].toString(),
               forum["content"].toString());
    return cell;
}

void communityViewController::didSelectRow(ui::TableView& table, const ui::IndexPath& path) {
    table.deselectRow(path, true);
    const core::Value forum = _arrayData.at(static_cast<std::size_t>(path.row));
    if (forum.isNull()) return;
    // The type is compared as text, and this branch returns before a topics screen is created.
    if (forum["type"].toString() == kMarketType) {
        pushToMarket();
        return;
    }
    auto topics = ui::ViewController::create<themeShowViewController>();
    topics->setTitle(forum["title"].toString());
    topics->id = forum["id"].toString();
    PostOpeners::push(this, topics);
}

void communityViewController::pushToMarket() {
    auto* nav = navigationController();
    if (!nav) return;
    // Each tab root gets a navigation stack of its own, so what one tab pushes does not disturb
    // the others.
    auto stack = [](ui::ViewControllerPtr root) {
        return ui::ViewController::create<ui::NavigationController>(std::move(root));
    };
    auto market = ui::ViewController::create<markeTabbar>();
    market->normalLogos = {"shop_menu_ah", "shop_menu_bh", "shop_menu_ch"};
    market->selectedLogos = {"shop_menu_an", "shop_menu_bn", "shop_menu_cn"};
    // The order must match markeTabbar::getTitileByIndex and both icon lists: index 0 is the main
    // page, 1 the categories, 2 the cart.
    market->setViewControllers({stack(ui::ViewController::create<marketMainViewController>()),
                                stack(ui::ViewController::create<marketClassifyViewController>()),
                                stack(ui::ViewController::create<shopCarViewController>())});
    market->overRideTabbarIconView();
    market->setHidesBottomBarWhenPushed(true);
    // Only the market's own bars show.
    nav->setNavigationBarHidden(true);
    nav->pushViewController(std::move(market), true);
}
