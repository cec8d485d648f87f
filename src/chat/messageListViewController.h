#pragma once

#include <memory>
#include <string>

#include "platform/ui/controls/Button.h"
#include "platform/ui/lists/ScrollView.h"
#include "src/common/controllers/BasicViewController.h"
#include "src/common/views/PRO_segmentViewDelegate.h"

class contactListView;
class messageListView;
class segmentView;

// The messages tab's root: "消息列表" (the conversations) and "联系人" (the class's members) side
// by side, switched by the title strip only, and a button that opens the parent's groups. Its
// stack hides the navigation bar, so the screen draws its own title bar. The tab comes back on
// the page it was left on, and the page shown is told so each time the screen shows.
class messageListViewController : public BasicViewController, public PRO_segmentViewDelegate {
  public:
    static constexpr double kBarHeight = 64;
    static constexpr double kStripHeight = 40;

    std::string className() const override { return "messageListViewController"; }
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    bool needNavigationBar() override { return false; }

    void touchedIndex(long index) override;
    // Opens the parent's groups.
    void rightBtnClicked(ui::Button* sender) override;

    long pageIndex() const { return nIndex_; }
    segmentView& seg() const { return *seg_; }
    ui::ScrollView& viewScroll() const { return *viewScroll_; }
    messageListView& messageList() const { return *messageListView_; }
    contactListView& contactList() const { return *contactListView_; }
    ui::Button& groupButton() const { return *groupButton_; }

  private:
    void showCurrentPage();

    long nIndex_ = 0;
    std::shared_ptr<segmentView> seg_;
    std::shared_ptr<ui::ScrollView> viewScroll_;
    std::shared_ptr<messageListView> messageListView_;
    std::shared_ptr<contactListView> contactListView_;
    std::shared_ptr<ui::Button> groupButton_;
};
