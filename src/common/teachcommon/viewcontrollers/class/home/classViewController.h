#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/NotificationCenter.h"
#include "platform/core/Value.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Label.h"
#include "src/common/controllers/BasicViewController.h"
#include "src/common/teachcommon/viewcontrollers/class/home/PRO_ClassSelected.h"
#include "src/common/teachcommon/viewcontrollers/class/home/PRO_joinCalssView.h"
#include "src/common/views/PublicAdScrollViewDelegate.h"

class PublicAdScrollView;
class joinCalssView;

// The class tab's root screen: the class's adverts, five entry icons (notices, class space,
// albums, address book, parents' meetings, each opened by its class name) and the class home
// feed, 20 rows a page with pull-down refresh and pull-up paging. A signed-in user who has not
// joined a class sees a cover with "加入班级" in front of it all, which opens the join form; one
// whose application waits sees the cover with the waiting text. Once the user record says
// "joined", its class becomes the application's current class and the adverts and the feed
// load. The cover follows the record: at view load, after every sign-in ("hadlogin") and after
// a successful application.
class classViewController : public BasicViewController,
                            public ui::TableViewDataSource,
                            public PublicAdScrollViewDelegate,
                            public PRO_ClassSelected,
                            public PRO_joinCalssView {
  public:
    static constexpr long kIconButtonTag = 273;
    static constexpr const char* kWaitingText = "您的申请已提交,请联系班主任老师审核...";

    // An entry icon: its picture, its title and the class name of the screen it opens.
    struct Entry {
        const char* imageName;
        const char* imageTitle;
        const char* jumpViewController;
    };
    static const std::array<Entry, 5>& entries();

    std::string className() const override { return "classViewController"; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // The gate: the cover, or the current class with its adverts and first feed page.
    void checkLoginRefresh();
    void hadLogin() override;
    // After a sign-out ("logout").
    void signedOut();
    void getAdList();
    // The feed page `_nStartPage` of the user record's class (the class index is not used).
    void getListDataByCalssIndex(long index);
    // One feed page of the class: `_nStartPage` unless given. The page counter moves only when
    // the page has come.
    void getListDataById(const std::string& classId, std::optional<std::int64_t> page = std::nullopt);
    // The cover's "加入班级".
    void join();
    void OKTouched() override;
    // An entry icon.
    void btnClicked(ui::Button& sender);
    void publicAdScrollView(PublicAdScrollView& view, const core::Value& ad) override;

    // The class chooser (no control of this edition opens it).
    void getclasslist();
    void rightBtnClicked(ui::Button* sender) override;
    void selectdAtIndex(long index) override;

    long numberOfRowsInSection(ui::TableView&, long) override;
    ui::TableViewCellPtr cellForRow(ui::TableView& table, const ui::IndexPath& path) override;
    std::optional<double> heightForRow(ui::TableView&, const ui::IndexPath&) override;
    void didSelectRow(ui::TableView& table, const ui::IndexPath& path) override;

    // For tests and the automation driver.
    ui::TableView& table() const { return *_viewTable; }
    const core::Value& feed() const { return _arrayData; }
    std::int64_t nextPage() const { return _nStartPage; }
    PublicAdScrollView& adScrollView() const { return *adScrollView_; }
    // The cover and its parts; null until the cover was first needed.
    ui::View* cover() const { return cover_.get(); }
    ui::Button* coverJoinButton() const { return coverJoinButton_.get(); }
    ui::Label* coverWaitingLabel() const { return coverWaitingLabel_.get(); }
    const std::shared_ptr<joinCalssView>& joinForm() const { return viewJoin_; }
    ui::Button* iconButton(std::size_t index) const;
    bool isDotShown(std::size_t index) const;
    const core::Value& classes() const { return arrayClasses_; }

  protected:
    void didCreate() override;

  private:
    void showRefrsh();
    void buildHeader();
    void buildCover();
    void showDot(std::size_t index, const std::optional<std::string>& count);
    // Animated, with the tab bar hidden.
    void push(ui::ViewControllerPtr screen);
    // Rows of an earlier class or request go; their late replies with them.
    void forgetFeed();
    // The page of the user record's class, for a joined user.
    void loadFeed(std::int64_t page);

    std::shared_ptr<PublicAdScrollView> adScrollView_;
    std::shared_ptr<ui::View> cover_;
    std::shared_ptr<ui::Button> coverJoinButton_;
    std::shared_ptr<ui::Label> coverWaitingLabel_;
    std::vector<std::shared_ptr<ui::ImageView>> arrayRedTag_;
    std::vector<std::shared_ptr<ui::Button>> iconButtons_;
    core::Value arrayClasses_ = core::Value::array();
    long nClassSelectIndex_ = -1;
    bool bIsSeeAnotherCalss_ = false;
    std::shared_ptr<joinCalssView> viewJoin_;
    bool joinPending_ = false;
    // Told apart from the replies of requests sent before the last first page.
    std::uint64_t feedGeneration_ = 0;
    // Bumped by a sign-out: advert lists asked for before it are dropped.
    std::uint64_t adsGeneration_ = 0;
    core::Observation hadLoginObservation_;
    core::Observation logoutObservation_;
    core::Observation countGonggaoObservation_;
    core::Observation countKongjianObservation_;
};
