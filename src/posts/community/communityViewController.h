#pragma once

#include <memory>
#include <string>

#include "src/common/controllers/BasicViewController.h"
#include "src/common/views/PublicAdScrollView.h"

// "社区", the root of the second tab, open without a sign-in: the adverts above the forums the
// server offers. A forum opens its topics; the forum of type "2" opens the market in its own
// tab bar. Each list is asked for when the screen shows and it is still empty.
class communityViewController : public BasicViewController,
                                public ui::TableViewDataSource,
                                public PublicAdScrollViewDelegate {
  public:
    static constexpr const char* kCellIdentifier = "communityViewController";
    static constexpr const char* kLoadFailure = "获取社区分类列表失败";
    static constexpr const char* kMarketType = "2";

    std::string className() const override { return "communityViewController"; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void getAdList();
    void getdata() override;
    void pushToMarket();

    void publicAdScrollView(PublicAdScrollView& view, const core::Value& advert) override;

    long numberOfRowsInSection(ui::TableView&, long) override;
    ui::TableViewCellPtr cellForRow(ui::TableView& table, const ui::IndexPath& path) override;
    std::optional<double> heightForRow(ui::TableView&, const ui::IndexPath&) override { return 85; }
    void didSelectRow(ui::TableView& table, const ui::IndexPath& path) override;

    // For tests and the automation driver.
    ui::TableView& table() const { return *_viewTable; }
    PublicAdScrollView& adScrollView() const { return *_adScrollView; }
    const core::Value& forums() const { return _arrayData; }

  private:
    // Hides the busy overlay of a reply unless the other request still runs (its reply will)
    // or the overlay shows that request's error.
    void dismissBusyUnlessLoadingForums() const;

    std::shared_ptr<PublicAdScrollView> _adScrollView;
    bool loadingForums_ = false;
};
