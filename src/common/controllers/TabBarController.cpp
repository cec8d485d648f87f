#include "src/common/controllers/TabBarController.h"

#include "platform/chat/ChatService.h"
#include "platform/core/Scheduler.h"
#include "platform/core/Value.h"
#include "platform/ui/base/Font.h"
#include "platform/ui/base/Image.h"
#include "platform/ui/controllers/TabBar.h"
#include "platform/ui/controllers/TabBarItem.h"
#include "src/common/controllers/baseAppDelegate.h"
#include "src/common/controllers/userInfoManager.h"
#include "src/common/help/StaticUtils.h"
#include "src/common/help/UIColorCommon.h"
#include "src/common/help/UIItemHelpers.h"
#include "src/common/net/netApi.h"

namespace {

constexpr double kIconSize = 24;

std::string decimal(long long n) {
    return std::to_string(n);
}

// The badge text of an unread notice count: nothing up to 0, the number up to 99, then "99+".
std::string noticeBadgeFor(long long n) {
    if (n <= 0) return {};
    if (n >= 100) return "99+";
    return decimal(n);
}

std::optional<std::string> asReceived(const core::Value& v) {
    if (v.isNull()) return std::nullopt;
    return v.toString();
}

}  // namespace

// Tells the bar of the chat service's unread count while the bar lives.
class TabBarController::UnreadEvents : public chat::ChatObserver {
  public:
    explicit UnreadEvents(std::weak_ptr<TabBarController> bar) : bar_(std::move(bar)) {}
    void didUnreadMessagesCountChanged() override { changed(); }
    void didLoginStateChange(bool, const std::optional<chat::ChatError>&) override { changed(); }

  private:
    void changed() {
        if (auto bar = bar_.lock()) bar->unreadCountChanged();
    }
    std::weak_ptr<TabBarController> bar_;
};

TabBarController::TabBarController() = default;

TabBarController::~TabBarController() {
    if (auto* chat = chat::ChatService::current(); chat && unreadEvents_)
        chat->removeObserver(unreadEvents_.get());
}

void TabBarController::viewDidLoad() {
    ui::TabBarController::viewDidLoad();
    tabBar().setBackgroundImage(barBackgroundImage());
    noticeBadge_.clear();
    if (!showsBadges()) return;

    auto weak = weakSelf<TabBarController>();
    auto& center = core::NotificationCenter::defaultCenter();
    refreshObservation_ = center.addObserver("refreshRedTag", [weak](const core::Notification&) {
        if (auto self = weak.lock()) self->updateRedTag();
    });
    // The record may not be gone yet when "logout" arrives; a signed-out bar asks nothing.
    logoutObservation_ = center.addObserver("logout", [weak](const core::Notification&) {
        if (auto self = weak.lock()) self->clearRedTag();
    });
    messageObservation_ = center.addObserver("messageTag", [weak](const core::Notification&) {
        if (auto self = weak.lock()) self->updateMessageTag();
    });
    // Arrivals, reads and catch-ups change the count on whatever tab shows.
    unreadEvents_ = std::make_shared<UnreadEvents>(weak);
    chat::ChatService::shared().addObserver(unreadEvents_);
}

void TabBarController::unreadCountChanged() {
    if (unreadRedrawPending_) return;
    unreadRedrawPending_ = true;
    core::Scheduler::post([weak = weakSelf<TabBarController>()] {
        auto self = weak.lock();
        if (!self) return;
        self->unreadRedrawPending_ = false;
        self->updateMessageTag();
    });
}

ui::ImagePtr TabBarController::barBackgroundImage() {
    return barImageOfColor(StaticUtils::parseColor("#3d3d3d"));
}

ui::ImagePtr TabBarController::barImageOfColor(ui::Color color) {
    // A flat colour: the bar stretches a small image's middle over its width and height.
    ui::ImagePtr fill = drewImage(color, ui::Size{11, 11});
    return fill ? fill->resizable(ui::EdgeInsets{5, 5, 5, 5}) : nullptr;
}

void TabBarController::viewWillAppear(bool animated) {
    ui::TabBarController::viewWillAppear(animated);
    if (firstAppeared_) return;
    if (initSelectedIndex >= 0) setSelectedIndex(static_cast<std::size_t>(initSelectedIndex));
    initSelectedIndex = -1;
    firstAppeared_ = true;
}

void TabBarController::setSelectedIndex(std::size_t index) {
    ui::TabBarController::setSelectedIndex(index);
    for (const auto& vc : viewControllers()) {
        if (vc->tabBarItem().tag() == static_cast<long>(index)) {
            setSelectedViewController(vc.get());
            return;
        }
    }
}

void TabBarController::setSelectedViewController(ui::ViewController* vc) {
    overRideTabbarIconView();
    ui::TabBarController::setSelectedViewController(vc);
    redraw();
}

std::string TabBarController::getTitileByIndex(long index) const {
    switch (index) {
        case 0:
            return "班级";
        case 1:
            return "社区";
        case 2:
            return "消息";
        default:
            return "我的";
    }
}

ui::Color TabBarController::getTextNormalColor() const {
    return UIColorCommon::colorWithHexString(core::Value("#ffffff"));
}

ui::Color TabBarController::getTextSelectColor() const {
    return StaticUtils::parseColor("#3bc999");
}

ui::View* TabBarController::itemView(std::size_t index) const {
    const auto& vcs = viewControllers();
    return index < vcs.size() ? vcs[index]->tabBarItem().view() : nullptr;
}

const TabBarController::ItemViews* TabBarController::itemViews(std::size_t index) const {
    ui::View* item = itemView(index);
    if (!item || index >= itemViews_.size()) return nullptr;
    const ItemViews& views = itemViews_[index];
    // A button the bar made afresh carries none of them yet.
    return views.icon && views.icon->superview() == item ? &views : nullptr;
}

ui::ImageView* TabBarController::iconView(std::size_t index) const {
    const ItemViews* views = itemViews(index);
    return views ? views->icon.get() : nullptr;
}

ui::Label* TabBarController::badgeLabel(std::size_t index) const {
    const ItemViews* views = itemViews(index);
    return views ? views->badge.get() : nullptr;
}

ui::Label* TabBarController::titleLabel(std::size_t index) const {
    const ItemViews* views = itemViews(index);
    return views && views->title && views->title->superview() == itemView(index) ? views->title.get()
                                                                                 : nullptr;
}

void TabBarController::overRideTabbarIconView() {
    const auto& vcs = viewControllers();
    if (vcs.empty()) return;
    const double w = (isViewLoaded() ? view()->bounds().width() : screenBounds().width()) /
                     static_cast<double>(vcs.size());
    const double h = ui::TabBar::kHeight;
    itemViews_.resize(vcs.size());
    for (std::size_t i = 0; i < vcs.size(); ++i) {
        ui::TabBarItem& item = vcs[i]->tabBarItem();
        item.setTag(static_cast<long>(i));
        ui::ViewPtr button = item.sharedView();
        if (!button) continue;

        // Whatever the bar put there goes; the icon (with its badge) is kept, the title rebuilt.
        ItemViews& views = itemViews_[i];
        const std::vector<ui::ViewPtr> subviews = button->subviews();
        for (const auto& sub : subviews) {
            if (sub != views.icon) sub->removeFromSuperview();
        }

        if (!views.icon || views.icon->superview() != button.get()) {
            views.icon = ui::View::create<ui::ImageView>();
            views.icon->setUserInteractionEnabled(false);
            button->addSubview(views.icon);
            views.badge = nullptr;
        }
        ui::ImageView* icon = views.icon.get();
        icon->setFrame(ui::Rect(w / 2 - kIconSize / 2, h / 2 - 7 - kIconSize / 2, kIconSize, kIconSize));
        if (!views.badge) {
            auto badge = ui::View::create<ui::Label>();
            badge->setFrame(ui::Rect(kIconSize, -10, 25, 17));
            badge->setCornerRadius(17 / 2.0);
            badge->setClipsToBounds(true);
            badge->setTextColor(ui::Color::whiteColor());
            badge->setFont(ui::Font::systemFont(11));
            badge->setBackgroundColor(ui::Color::red());
            badge->setTextAlignment(ui::TextAlignment::Center);
            badge->setHidden(true);
            icon->addSubview(badge);
            views.badge = badge;
        }

        auto title = ui::View::create<ui::Label>();
        title->setFrame(ui::Rect(0, h - 16, w, 12));
        title->setFont(ui::Font::systemFont(11));
        title->setBackgroundColor(ui::Color::clear());
        title->setTextAlignment(ui::TextAlignment::Center);
        title->setTextColor(StaticUtils::parseColor("#555555"));
        title->setText(getTitileByIndex(static_cast<long>(i)));
        title->setUserInteractionEnabled(false);
        button->addSubview(title);
        views.title = title;
    }
}

void TabBarController::redraw() {
    const unsigned long unread = chat::ChatService::shared().totalUnreadMessagesCount();
    const auto& vcs = viewControllers();
    ui::ViewController* selected = selectedViewController();
    for (std::size_t i = 0; i < vcs.size(); ++i) {
        const bool isSelected = vcs[i].get() == selected;
        if (ui::Label* title = titleLabel(i)) {
            title->setHidden(false);
            title->setTextColor(isSelected ? getTextSelectColor() : getTextNormalColor());
        }
        if (ui::ImageView* icon = iconView(i)) {
            const auto& names = isSelected ? selectedLogos : normalLogos;
            icon->setImage(i < names.size() ? ui::Image::named(names[i]) : nullptr);
        }
        ui::Label* badge = badgeLabel(i);
        if (!badge) continue;
        if (!showsBadges()) {
            badge->setHidden(true);
        } else if (i == 0 && !noticeBadge_.empty()) {
            badge->setText(noticeBadge_);
            badge->setHidden(false);
        } else if (i == 2 && unread != 0) {
            badge->setText(decimal(static_cast<long long>(unread)));
            badge->setHidden(false);
        } else {
            badge->setHidden(true);
        }
    }
}

void TabBarController::hideAllBadges() {
    for (std::size_t i = 0; i < viewControllers().size(); ++i) {
        if (ui::Label* badge = badgeLabel(i)) badge->setHidden(true);
    }
}

void TabBarController::clearRedTag() {
    hideAllBadges();
    noticeBadge_.clear();
}

void TabBarController::updateMessageTag() {
    setSelectedViewController(selectedViewController());
}

void TabBarController::updateRedTag() {
    const std::string userid = userInfoManager::shared().userid();
    const std::string classid = baseAppDelegate::shared().classID();
    if (userid.empty() || classid.empty()) {
        clearRedTag();
        return;
    }
    core::Value form = core::Value::dictionary({{"userid", userid}, {"classid", classid}});
    auto weak = weakSelf<TabBarController>();
    netApi::publicRequestWithValue(
        form, "gethomenoread", 0, [weak, userid, classid](std::shared_ptr<ZPResponse> response) {
            auto self = weak.lock();
            if (!self || !ZPResponse::succeeded(response)) return;
            // A reply for a user or class no longer current (signed out, class changed) is stale.
            if (userInfoManager::shared().userid() != userid ||
                baseAppDelegate::shared().classID() != classid)
                return;
            const core::Value noticecount = response->result["noticecount"];
            baseAppDelegate::shared().setCountGonggao(asReceived(noticecount));
            baseAppDelegate::shared().setCountKongjian(asReceived(response->result["spacecount"]));
            self->noticeBadge_ = noticeBadgeFor(noticecount.toInt(0));
            self->updateMessageTag();
        });
}
