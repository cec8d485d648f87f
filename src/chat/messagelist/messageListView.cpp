#include "src/chat/messagelist/messageListView.h"

#include <algorithm>
#include <climits>
#include <utility>

#include "platform/chat/ChatService.h"
#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Scheduler.h"
#include "platform/core/Strings.h"
#include "platform/ui/base/Font.h"
#include "platform/ui/base/Image.h"
#include "platform/ui/base/Screen.h"
#include "src/chat/ChatListRefresh.h"
#include "src/chat/directory/SenderName.h"
#include "src/chat/directory/chartUserInfoManager.h"
#include "src/chat/messagelist/ChatListCell.h"
#include "src/chat/model/ChatDocuments.h"
#include "src/chat/model/MessageExtension.h"
#include "src/chat/model/MessageSummary.h"
#include "src/common/help/DateCategory.h"
#include "src/common/help/UIItemHelpers.h"
#include "src/common/help/ViewFactories.h"

namespace {

// How far back a one-to-one row looks for a message its peer wrote.
constexpr int kPeerSearchDepth = 20;

chat::ChatService& service() {
    return chat::ChatService::shared();
}

}  // namespace

// Hands the chat service's events to the list while it lives.
class messageListView::ServiceEvents : public chat::ChatObserver {
  public:
    explicit ServiceEvents(std::weak_ptr<messageListView> list) : list_(std::move(list)) {}
    void didReceiveMessage(const chat::Message&) override { changed(true); }
    void didUnreadMessagesCountChanged() override { changed(false); }
    void didUpdateGroupList(const std::vector<chat::ChatGroup>&,
                            const std::optional<chat::ChatError>&) override {
        changed(false);
    }
    void willReceiveOfflineMessages() override {
        core::traceLog(core::localized("message.beginReceiveOffine"));
    }
    void didReceiveOfflineMessages(const std::vector<chat::Message>&) override { changed(true); }
    void didFinishReceivingOfflineMessages() override {
        core::traceLog(core::localized("message.endReceiveOffine"));
        changed(false);
    }
    void didLoginStateChange(bool loggedIn, const std::optional<chat::ChatError>&) override {
        auto list = list_.lock();
        if (list && loggedIn) list->accountLoggedIn();
    }

  private:
    void changed(bool messageArrived) {
        if (auto list = list_.lock()) list->serviceChanged(messageArrived);
    }
    std::weak_ptr<messageListView> list_;
};

messageListView::messageListView(ui::Rect frame) : ui::View(frame) {}

messageListView::~messageListView() {
    if (auto* chat = chat::ChatService::current(); chat && serviceEvents_)
        chat->removeObserver(serviceEvents_.get());
}

void messageListView::didCreate() {
    ui::View::didCreate();
    const double w = ui::Screen::bounds().width();
    tableView_ = createTableView(this, ui::TableViewStyle::Plain, this, this, bounds());
    tableView_->setBackgroundColor(C("#eeeeee"));
    tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    tableView_->setTableFooterView(ui::View::create<ui::View>());
    serviceEvents_ = std::make_shared<ServiceEvents>(weakSelf<messageListView>());
    service().addObserver(serviceEvents_);
    if (service().isLoggedIn()) {
        removeEmptyConversationsFromDB();
    } else {
        emptyConversationsPending_ = true;
    }

    slimeView_ = addChatListRefresh(*tableView_, this);
    slimeView_->setBackgroundColor(ui::Color::white());

    chartUserInfoManager::shared().setViewTableReload(tableView_);

    labelNoData_ = createLabel(this, kEmptyText, ui::Color::gray(), ui::Font::systemFont(18),
                               ui::TextAlignment::Center, ui::Rect(20, 0, w - 40, bounds().height()));
    labelNoData_->setNumberOfLines(2);
    labelNoData_->setBackgroundColor(C("#eeeeee"));
    labelNoData_->setHidden(true);
}

void messageListView::setNavigationController(ui::NavigationController* navigation) {
    navigationController_ = navigation ? navigation->weakSelf<ui::NavigationController>()
                                       : std::weak_ptr<ui::NavigationController>();
}

void messageListView::viewWillShow() {
    refreshDataSource();
}

bool messageListView::isShowing() const {
    if (!window() || isHidden()) return false;
    const ui::View* parent = superview();
    return !parent || frame().intersects(parent->bounds());
}

void messageListView::serviceChanged(bool messageArrived) {
    messageArrived_ = messageArrived_ || messageArrived;
    if (rebuildPending_) return;
    rebuildPending_ = true;
    // A message comes with an unread-count change (and a catch-up with many): one rebuild for all.
    std::weak_ptr<messageListView> weak = weakSelf<messageListView>();
    core::Scheduler::post([weak] {
        auto self = weak.lock();
        if (!self) return;
        self->rebuildPending_ = false;
        if (self->isShowing()) self->refreshDataSource();
        if (std::exchange(self->messageArrived_, false))
            core::NotificationCenter::defaultCenter().post("messageTag");
    });
}

void messageListView::accountLoggedIn() {
    if (!emptyConversationsPending_) return;
    // The login's completion loads the account's conversations after its observers have heard
    // of it: the empty ones are looked for after that.
    std::weak_ptr<messageListView> weak = weakSelf<messageListView>();
    core::Scheduler::post([weak] {
        auto self = weak.lock();
        if (!self || !self->emptyConversationsPending_ || !service().isLoggedIn()) return;
        self->emptyConversationsPending_ = false;
        self->removeEmptyConversationsFromDB();
    });
}

void messageListView::removeEmptyConversationsFromDB() {
    std::vector<std::string> empty;
    for (const auto& conversation : service().conversations()) {
        if (!service().latestMessage(conversation.peer)) empty.push_back(conversation.peer);
    }
    if (!empty.empty() && service().removeConversations(empty, true)) ChatDocuments::forgetRemovedFiles();
}

std::vector<chat::Conversation> messageListView::loadDataSource() const {
    auto list = service().loadAllConversationsFromDatabase();
    auto stamp = [](const chat::Conversation& c) {
        auto latest = service().latestMessage(c.peer);
        return latest ? latest->timestamp : LLONG_MIN;
    };
    std::vector<std::pair<long long, chat::Conversation>> keyed;
    keyed.reserve(list.size());
    for (auto& conversation : list) keyed.emplace_back(stamp(conversation), std::move(conversation));
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<chat::Conversation> sorted;
    sorted.reserve(keyed.size());
    for (auto& entry : keyed) sorted.push_back(std::move(entry.second));
    return sorted;
}

void messageListView::refreshDataSource() {
    dataSource_ = loadDataSource();
    // A conversation opened since took the directory's answers; the rows ask again.
    chartUserInfoManager::shared().setViewTableReload(tableView_);
    tableView_->reloadData();
    labelNoData_->setHidden(!dataSource_.empty());
    bringSubviewToFront(labelNoData_.get());
}

std::string messageListView::subTitleMessageByConversation(const chat::Conversation& conversation) const {
    auto latest = service().latestMessage(conversation.peer);
    return latest ? MessageSummary::of(*latest) : std::string();
}

std::string messageListView::lastMessageTimeByConversation(const chat::Conversation& conversation) const {
    auto latest = service().latestMessage(conversation.peer);
    return latest ? help::formattedTimeFromTimeInterval(latest->timestamp) : std::string();
}

long messageListView::unreadMessageCountByConversation(const chat::Conversation& conversation) const {
    return static_cast<long>(service().unreadMessagesCount(conversation.peer));
}

messageListView::Peer messageListView::peerOf(const chat::Conversation& conversation) const {
    Peer peer;
    auto& directory = chartUserInfoManager::shared();
    if (conversation.isGroup) {
        if (auto first = service().firstMessage(conversation.peer)) {
            peer.picture = MessageExtension::groupHead(first->ext);
            peer.name = SenderName::shown(MessageExtension::groupName(first->ext));
        }
        if (peer.name.empty()) peer.name = SenderName::shown(directory.getNickNameByName(conversation.peer));
    } else {
        // The directory names the peer (his own words only when it does not know him); the
        // user's own messages carry the peer's name as it was handed to the conversation.
        const auto recent = service().loadMessages(conversation.peer, kPeerSearchDepth, LLONG_MAX);
        auto byPeer =
            std::find_if(recent.rbegin(), recent.rend(), [](const auto& m) { return !m.isOutgoing(); });
        if (byPeer != recent.rend()) {
            peer.picture = MessageExtension::userHead(byPeer->ext);
            peer.name = SenderName::of(byPeer->ext, conversation.peer);
        } else {
            if (!recent.empty()) {
                peer.picture = MessageExtension::text(recent.back().ext, MessageExtension::kOtherHead);
                peer.name =
                    SenderName::shown(MessageExtension::text(recent.back().ext, MessageExtension::kUserName));
            }
            if (peer.name.empty()) peer.name = SenderName::of({}, conversation.peer);
        }
    }
    if (peer.picture.empty()) peer.picture = directory.getHeaderImageUrlByName(conversation.peer);
    return peer;
}

void messageListView::completeGroupExt(chat::Conversation& conversation) const {
    if (!conversation.isGroup) return;
    if (conversation.ext.contains("groupSubject") && conversation.ext.contains("isPublic")) return;
    for (const auto& group : service().joinedGroups()) {
        if (group.groupId != conversation.peer) continue;
        core::Value ext =
            conversation.ext.isDictionary() ? conversation.ext.deepCopy() : core::Value::dictionary();
        ext.set("groupSubject", group.subject);
        ext.set("isPublic", group.isPublic);
        if (service().setConversationExt(conversation.peer, ext)) conversation.ext = ext;
        return;
    }
}

long messageListView::numberOfRowsInSection(ui::TableView&, long) {
    return static_cast<long>(dataSource_.size());
}

ui::TableViewCellPtr messageListView::cellForRow(ui::TableView& table, const ui::IndexPath& path) {
    auto cell = std::dynamic_pointer_cast<ChatListCell>(table.dequeueReusableCell(ChatListCell::kIdentifier));
    if (!cell) cell = ui::View::create<ChatListCell>();
    if (path.row < 0 || path.row >= static_cast<long>(dataSource_.size())) return cell;
    chat::Conversation& conversation = dataSource_[static_cast<std::size_t>(path.row)];
    completeGroupExt(conversation);
    cell->setPlaceholderImage(ui::Image::named("default_imageHeader"));
    cell->setDetailMsg(subTitleMessageByConversation(conversation));
    cell->setTime(lastMessageTimeByConversation(conversation));
    cell->setUnreadCount(unreadMessageCountByConversation(conversation));
    cell->contentView()->setBackgroundColor(path.row % 2 == 1 ? ui::Color::rgb255(246, 246, 246)
                                                              : ui::Color::white());
    const Peer peer = peerOf(conversation);
    cell->setImageURL(peer.picture);
    // Empty until the directory answers; its answer reloads the table.
    cell->setName(peer.name);
    return cell;
}

std::optional<double> messageListView::heightForRow(ui::TableView&, const ui::IndexPath&) {
    return ChatListCell::heightForRow();
}

void messageListView::didSelectRow(ui::TableView& table, const ui::IndexPath& path) {
    table.deselectRow(path, true);
    if (opening_ || path.row < 0 || path.row >= static_cast<long>(dataSource_.size())) return;
    const chat::Conversation conversation = dataSource_[static_cast<std::size_t>(path.row)];
    const Peer peer = peerOf(conversation);
    ChatScreenRequest request;
    request.chatter = conversation.peer;
    request.isGroup = conversation.isGroup;
    request.title = peer.name;
    request.groupHead = peer.picture;
    if (!conversation.isGroup) {
        request.takeMeetingFromDirectory();
        request.open(navigationController_.lock().get());
        return;
    }
    opening_ = true;
    auto self = sharedSelf<messageListView>();
    request.openWhenCurrent([self] { return self->navigationController_.lock().get(); },
                            [self] { self->opening_ = false; });
}

void messageListView::commitEditingStyle(ui::TableView& table, ui::TableViewCellEditingStyle style,
                                         const ui::IndexPath& path) {
    if (style != ui::TableViewCellEditingStyle::Delete) return;
    if (path.row < 0 || path.row >= static_cast<long>(dataSource_.size())) return;
    const std::string peer = dataSource_[static_cast<std::size_t>(path.row)].peer;
    if (service().removeConversation(peer, true)) ChatDocuments::forgetRemovedFiles();
    dataSource_.erase(dataSource_.begin() + path.row);
    table.deleteRows({path}, ui::TableViewRowAnimation::Fade);
}

void messageListView::scrollViewDidScroll(ui::ScrollView&) {
    if (slimeView_) slimeView_->scrollViewDidScroll();
}

void messageListView::scrollViewDidEndDragging(ui::ScrollView&, bool) {
    if (slimeView_) slimeView_->scrollViewDidEndDragging();
}

void messageListView::elasticRefreshStartRefresh(ui::ElasticRefreshView& view) {
    refreshDataSource();
    view.endRefresh();
}
