#pragma once

#include <memory>
#include <string>

#include "platform/ui/view/View.h"
#include "src/account/PRO_MeHeaderViewDelegae.h"
#include "src/account/meHeaderView.h"
#include "src/common/controllers/BasicViewController.h"

// The me tab's root screen ("我的"): the user header, the entries that open other screens by
// their class name and, while someone is signed in, "退出登录". Every entry and the header
// pass the login gate first. The entries are chosen once, from the record stored when the
// screen loads.
class myviewController : public BasicViewController,
                         public ui::TableViewDataSource,
                         public PRO_MeHeaderViewDelegae {
  public:
    static constexpr const char* kCellIdentifier = "myviewController";

    std::string className() const override { return "myviewController"; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    // The footer by login state, then the header.
    void checkLogInUI();
    // Login gate, then the profile editor.
    void headerTouched() override;
    // "退出登录": asks first.
    void logout();
    using BasicViewController::clickedButtonAtIndex;
    // Index 0 ("确定") of the log-out question logs out.
    void clickedButtonAtIndex(ui::AlertView& alert, long index) override;

    long numberOfSections(ui::TableView&) override { return static_cast<long>(_arrayData.size()); }
    long numberOfRowsInSection(ui::TableView&, long section) override;
    ui::TableViewCellPtr cellForRow(ui::TableView& table, const ui::IndexPath& path) override;
    std::optional<double> heightForHeaderInSection(ui::TableView&, long) override { return 13; }
    std::optional<double> heightForRow(ui::TableView&, const ui::IndexPath&) override { return 46; }
    // Login gate, then the entry's screen.
    void didSelectRow(ui::TableView& table, const ui::IndexPath& path) override;

    // For tests and the automation driver.
    const core::Value& entries() const { return _arrayData; }
    meHeaderView& header() const { return *_viewHeader; }
    ui::TableView& table() const { return *_viewTable; }
    // The log-out button while shown, else null.
    ui::Button* logoutButton() const { return _btnLogout.get(); }

  private:
    static core::Value row(const char* image, const std::string& title, const char* screen);

    std::shared_ptr<meHeaderView> _viewHeader;
    std::shared_ptr<ui::Button> _btnLogout;
};
