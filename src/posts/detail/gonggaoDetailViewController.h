#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/core/Value.h"
#include "src/common/controllers/BasicViewController.h"
#include "src/posts/detail/PostShare.h"
#include "src/posts/detail/RowHeightCache.h"

class gonggaoDetailHeaderView;
class replayListTableViewCell;

// The one detail screen of a notice (type 0), a class-space post (1) and a forum topic (2): the
// item as the table's header, its replies page by page below, and a bar with "回复" and a second
// button ("签到" for a notice, none for a class-space post, "分享" for a topic). A user's own
// replies are deleted by a swipe. The right button writes a new item of the same kind. The
// opener says what to show through the properties below and hears of changes through the
// shared flag objects and count texts it hands over.
class gonggaoDetailViewController : public BasicViewController, public ui::TableViewDataSource {
  public:
    enum Kind : long { kNotice = 0, kClassSpace = 1, kTopic = 2 };
    static constexpr double kBarHeight = 55;
    static constexpr const char* kCellIdentifier = "replayListTableViewCell";

    std::string className() const override { return "gonggaoDetailViewController"; }
    // Available to ScreenRegistry under its class name; the argument holds the properties below
    // by name ("type", "ID", "data", "gongGaoType", "noticeid", "signCount", "forumid",
    // "fromwhere", "refrshTag").
    static void registerScreen();

    // What the opener sets before the push.
    long type = kNotice;
    // The item's record: the opener's own row; a fetched notice or post replaces it.
    core::Value data;
    // The notice's category ("1" education office, "2" school, "3" class) and its id.
    std::string gongGaoType;
    std::string noticeid;
    // A count text of the opener (the class home feed row's "sign") that takes the notice's
    // sign-in count, in place.
    core::Value signCount;
    std::string forumid;
    std::string fromwhere;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    // The item, then the current page of replies.
    void getdata() override;
    // Titles the screen, sets up the bar and fetches the item.
    void refreshHeader();
    void getreplylist();
    // The notice header from `data`.
    void restGongGaoDetailHeader();
    // The bar's buttons and the right button.
    void replay();
    void enterRplay();
    void sign();
    void share();
    void rightBtnClicked(ui::Button* sender) override;
    void hadLogin() override;
    void back(ui::Button* sender) override;

    long numberOfRowsInSection(ui::TableView&, long section) override;
    ui::TableViewCellPtr cellForRow(ui::TableView& table, const ui::IndexPath& path) override;
    std::optional<double> heightForRow(ui::TableView& table, const ui::IndexPath& path) override;
    std::optional<double> heightForHeaderInSection(ui::TableView&, long section) override;
    void didSelectRow(ui::TableView& table, const ui::IndexPath& path) override;
    std::optional<ui::TableViewCellEditingStyle> editingStyleForRow(ui::TableView& table,
                                                                    const ui::IndexPath& path) override;
    bool canEditRow(ui::TableView& table, const ui::IndexPath& path) override;
    void commitEditingStyle(ui::TableView& table, ui::TableViewCellEditingStyle style,
                            const ui::IndexPath& path) override;

    // For tests and the automation driver.
    ui::TableView& table() const { return *_viewTable; }
    ui::Button& replyButton() const { return *_btn1; }
    ui::Button& secondButton() const { return *_btn2; }
    ui::View& bar() const { return *_viewReplayBg; }
    const core::Value& replies() const { return _arrayData; }
    const core::Value& info() const { return _dicInfo; }
    std::shared_ptr<gonggaoDetailHeaderView> noticeHeader() const { return _noticeHeader; }
    const PostShare& sharer() const { return sharer_; }

  private:
    // What a sign-in started from this screen goes on with.
    enum class AfterLogin { Reply, Compose };
    // What the second button does now.
    enum class SecondAction { Share, Sign };

    using RecordHandler = std::function<void(gonggaoDetailViewController& screen, const core::Value& record)>;

    // Asks for the item of that kind; its record (the reply's member recordKey) goes to apply.
    void fetchItem(long kind, const char* recordKey, RecordHandler apply);
    void getGongGaoData();
    void getclassspaceinfo();
    void getSubjectDetail();
    void buildClassSpaceHeader();
    void buildTopicHeader();
    // The second button hidden and the reply button in the middle of the bar.
    void centreReplyButton();
    void openComposer();
    replayListTableViewCell& sizingCell();
    void deleteReply(const core::Value& reply, long section);
    // The opener's row takes the count of replies the server sent with the item.
    void showReplyCount(const core::Value& count);
    // A reply written (1) or deleted (-1) here: the count of the item and the opener's row.
    void replyCountChanged(int change);
    // The header drawn again from the item as the screen holds it.
    void redrawHeader();

    core::Value _dicInfo = core::Value::dictionary();
    // The opener's row as it was handed over, which its list draws.
    core::Value listRow_;
    long _replayType = kNotice;
    ui::ViewPtr _viewReplayBg;
    std::shared_ptr<ui::Button> _btn1;
    std::shared_ptr<ui::Button> _btn2;
    bool _bHadRfresh = false;
    SecondAction secondAction_ = SecondAction::Share;
    AfterLogin afterLogin_ = AfterLogin::Reply;
    std::shared_ptr<gonggaoDetailHeaderView> _noticeHeader;
    std::shared_ptr<ui::ImageView> _spaceHeader;
    std::shared_ptr<replayListTableViewCell> sizingCell_;
    RowHeightCache heights_;
    PostShare sharer_;
};
