#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/NotificationCenter.h"
#include "platform/ui/base/Color.h"
#include "platform/ui/controllers/TabBarController.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"

// The app's root tab bar: it draws its own items (icon, title and red badge on each tab's bar
// button) and keeps the badges: tab 0 shows the unread notices of the active class
// ("gethomenoread"), tab 2 the unread chat messages of the chat service, redrawn whenever the
// service's unread count changes. The same reply fills the application delegate's unread
// counters. Subclasses (the market's bar) change the
// titles, colours and background, and may go without badges. Main thread only.
class TabBarController : public ui::TabBarController {
  public:
    TabBarController();
    ~TabBarController() override;
    std::string className() const override { return "TabBarController"; }

    // Icon names in tab order: not selected, selected.
    std::vector<std::string> normalLogos;
    std::vector<std::string> selectedLogos;
    // Selected when the bar first appears; -1 once used.
    int initSelectedIndex = 0;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // The inherited selection, then the redraw through the controller whose item tag is index.
    void setSelectedIndex(std::size_t index) override;
    // Selects and redraws every item with its badge.
    void setSelectedViewController(ui::ViewController* vc) override;

    // Builds (or refreshes) the app's own content of every item view.
    void overRideTabbarIconView();
    // Asks the server for the notice badge of the active class, or hides every badge when
    // there is no user or no class.
    void updateRedTag();
    // On log-out: hides every badge and forgets the notice count, without asking the server.
    void clearRedTag();
    // Redraws with the chat service's current unread count.
    void updateMessageTag();

    virtual std::string getTitileByIndex(long index) const;
    virtual ui::Color getTextNormalColor() const;
    virtual ui::Color getTextSelectColor() const;
    // The bar's background image; the market's bar has its own.
    virtual ui::ImagePtr barBackgroundImage();
    // False: no item shows a badge, and the bar neither asks for the unread counts nor follows
    // the notifications that change them.
    virtual bool showsBadges() const { return true; }

    // The text of tab 0's badge; empty: no badge.
    const std::string& noticeBadgeText() const { return noticeBadge_; }
    // The app's views of an item (null before overRideTabbarIconView).
    ui::ImageView* iconView(std::size_t index) const;
    ui::Label* badgeLabel(std::size_t index) const;
    ui::Label* titleLabel(std::size_t index) const;

  protected:
    // An image of the bar's size filled with the colour, stretching with caps of 5 points.
    ui::ImagePtr barImageOfColor(ui::Color color);

  private:
    class UnreadEvents;

    void redraw();
    // The chat's unread count changed: one redraw for a burst of changes (a catch-up).
    void unreadCountChanged();
    void hideAllBadges();
    ui::View* itemView(std::size_t index) const;

    // What the app puts on an item's button: the icon with its badge, and the title.
    struct ItemViews {
        std::shared_ptr<ui::ImageView> icon;
        std::shared_ptr<ui::Label> badge;
        std::shared_ptr<ui::Label> title;
    };
    // The views of the item of that index, or null while it has none.
    const ItemViews* itemViews(std::size_t index) const;

    std::string noticeBadge_;
    bool firstAppeared_ = false;
    core::Observation refreshObservation_;
    core::Observation logoutObservation_;
    core::Observation messageObservation_;
    std::shared_ptr<UnreadEvents> unreadEvents_;
    bool unreadRedrawPending_ = false;
    std::vector<ItemViews> itemViews_;
};
