#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/chat/Conversation.h"
#include "platform/chat/Message.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/lists/ElasticRefreshView.h"
#include "platform/ui/lists/table/TableView.h"
#include "src/chat/ChatScreenRequest.h"

class ChatListCell;

// Page "消息列表" of the messages tab: the conversations the chat service keeps on this device,
// newest first, each with its peer's or group's name and picture, the latest message's summary
// and time and the unread count. Rebuilt each time the page shows, on a pull-down and, while it
// shows, as messages arrive; after each arrival it posts "messageTag" so the tab bar redraws the
// unread badge. A tap opens the conversation, a swipe deletes it with its messages. Main thread
// only.
class messageListView : public ui::View,
                        public ui::TableViewDataSource,
                        public ui::TableViewDelegate,
                        public ui::ElasticRefreshDelegate {
  public:
    static constexpr const char* kEmptyText = "你还没有聊天消息,请确认是否已经加入班级";

    explicit messageListView(ui::Rect frame = {});
    ~messageListView() override;
    std::string className() const override { return "messageListView"; }

    // The messages tab's stack, on which conversations open (not owned).
    void setNavigationController(ui::NavigationController* navigation);
    // The page is now on screen: rebuild.
    void viewWillShow();
    void refreshDataSource();
    // The service's conversations, newest latest message first.
    std::vector<chat::Conversation> loadDataSource() const;
    // Drops the conversations without any message: at creation, or at the account's login when
    // none is logged in then (once the login has loaded its conversations).
    void removeEmptyConversationsFromDB();
    // The page is in the window and its part of the paging view shows.
    bool isShowing() const;

    std::string subTitleMessageByConversation(const chat::Conversation& conversation) const;
    std::string lastMessageTimeByConversation(const chat::Conversation& conversation) const;
    long unreadMessageCountByConversation(const chat::Conversation& conversation) const;
    // The name and picture address a row shows.
    struct Peer {
        std::string name;
        std::string picture;
    };
    Peer peerOf(const chat::Conversation& conversation) const;

    ui::TableView& tableView() const { return *tableView_; }
    ui::ElasticRefreshView& slimeView() const { return *slimeView_; }
    ui::Label& labelNoData() const { return *labelNoData_; }
    const std::vector<chat::Conversation>& dataSource() const { return dataSource_; }

    // Table.
    long numberOfRowsInSection(ui::TableView&, long) override;
    ui::TableViewCellPtr cellForRow(ui::TableView& table, const ui::IndexPath& path) override;
    std::optional<double> heightForRow(ui::TableView&, const ui::IndexPath&) override;
    void didSelectRow(ui::TableView& table, const ui::IndexPath& path) override;
    bool canEditRow(ui::TableView&, const ui::IndexPath&) override { return true; }
    void commitEditingStyle(ui::TableView& table, ui::TableViewCellEditingStyle style,
                            const ui::IndexPath& path) override;
    void scrollViewDidScroll(ui::ScrollView&) override;
    void scrollViewDidEndDragging(ui::ScrollView&, bool) override;
    void elasticRefreshStartRefresh(ui::ElasticRefreshView& view) override;

  protected:
    void didCreate() override;

  private:
    class ServiceEvents;

    // Group conversations learn their subject and public flag from the joined groups.
    void completeGroupExt(chat::Conversation& conversation) const;
    // What the chat service tells: the list is rebuilt (when it shows) once for a burst of
    // events, then "messageTag" goes out when a message came.
    void serviceChanged(bool messageArrived);
    void accountLoggedIn();

    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<ui::ElasticRefreshView> slimeView_;
    std::shared_ptr<ui::Label> labelNoData_;
    std::vector<chat::Conversation> dataSource_;
    std::weak_ptr<ui::NavigationController> navigationController_;
    // A group chat waiting for its meeting's state before it opens: a second tap opens nothing.
    bool opening_ = false;
    std::shared_ptr<ServiceEvents> serviceEvents_;
    bool rebuildPending_ = false;
    bool messageArrived_ = false;
    // Conversations without messages are still to go (no account was logged in at creation).
    bool emptyConversationsPending_ = false;
};
