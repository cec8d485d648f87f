// The conversation's message list: history in growing pages, time rows, appends, one-row
// redraws and the chat events that drive them.
#include <algorithm>
#include <chrono>

#include "platform/chat/ChatService.h"
#include "platform/ui/view/Animation.h"
#include "src/chat/conversation/ChatViewController.h"
#include "src/chat/directory/chartUserInfoManager.h"
#include "src/chat/model/MessageModelManager.h"

namespace {

// Read from the login info at each call, so rows are built for whoever is signed in when the job
// runs.
std::string account() {
    return chat::ChatService::shared().loginInfo().get("username").str();
}

// Wall-clock milliseconds since 1970, the same unit as the time rows' chatTagDate.
long long nowMillis() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

void ChatViewController::loadMoreMessages() {
    // Raised at the call, before the job is queued, so loadOlderAtTop already refuses a second
    // page while this one waits its turn.
    ++pagesLoading_;
    auto self = sharedSelf<ChatViewController>();
    // The page load holds the screen until it has run.
    queue_.async([self]() -> SerialQueue::Work {
        // The job has three stages: this one reads the rows, the next works on captured values
        // alone, and the last changes the rows and the table. Touching rows_ in the middle stage
        // would break the rule that rows belong to the main thread.
        const std::string chatter = self->chatter_;
        // The page is read again whole, not just its older part: with 30 messages shown and a
        // growth of 20, say, 50 are asked for, and they replace all the rows.
        const std::size_t count = self->rows_.messageCount() + kPageGrowth;
        const long generation = self->rows_.generation();
        MessageRowFormat format{self->rows_.chatTagDate(), account()};
        return [self, chatter, count, generation, format]() mutable -> SerialQueue::Finish {
            auto page = chat::ChatService::shared().loadMessages(chatter, int(count), nowMillis() + 1);
            // Fewer messages than asked for means the store has no older ones. A page of exactly
            // count leaves the question open, and the next load settles it.
            const bool whole = page.size() < count;
            auto rows = format.format(page);
            // The tag is taken after format has run, so the rows and the date of their last time
            // row are handed over together.
            return [self, generation, whole, rows = std::move(rows), tag = format.chatTagDate]() mutable {
                // Lowered ahead of the early returns below; a count left above zero would stop
                // loadOlderAtTop from loading again.
                --self->pagesLoading_;
                if (rows.empty()) {
                    self->hasOlder_ = false;
                    return;
                }
                // Taken before replaceAll, which overwrites the rows this count is about.
                const long oldCount = long(self->rows_.size());
                if (!self->rows_.replaceAll(generation, std::move(rows), tag)) return;
                self->hasOlder_ = !whole;
                self->tableView_->reloadData();
                // Keeps the reader's place: going from 50 rows to 80 gives row 29, the last of the
                // new ones, just above the row that used to be first. On a first load of 30 rows
                // it gives 29 too, the newest row. When the page brought no more rows, the result
                // is held at 0.
                const long at = std::max(0L, long(self->rows_.size()) - oldCount - 1);
                self->tableView_->scrollToRow(ui::IndexPath::forRow(at, 0), ui::TableViewScrollPosition::Top,
                                              false);
                // One name per message row, so a sender with several messages is listed several
                // times.
                chartUserInfoManager::shared().checkHeader([&] {
                    std::vector<std::string> names;
                    for (const auto& model : self->rows_.models()) names.push_back(model->username);
                    return names;
                }());
                chartUserInfoManager::shared().setViewTableReload(self->tableView_);
            };
        };
    });
}

void ChatViewController::loadOlderAtTop() {
    // One page at a time, however many steps of the wheel, keys or pulls reach the top meanwhile.
    if (pagesLoading_ > 0 || !hasOlder_) return;
    loadMoreMessages();
}

// Queues the message's rows for the end of the list. The job holds the screen weakly, unlike a
// page load, so a message still waiting does not keep a closed screen alive.
void ChatViewController::addMessage(const chat::Message& message) {
    // Emptied before its rows come: they do not.
    const long generation = rows_.generation();
    std::weak_ptr<ChatViewController> weak = weakSelf<ChatViewController>();
    queue_.async([weak, generation, message]() -> SerialQueue::Work {
        auto self = weak.lock();
        if (!self) return {};
        // The tag date is read when the job starts, while the generation was read at the call: the
        // first should be as recent as possible, the second must date from the request.
        MessageRowFormat format{self->rows_.chatTagDate(), account()};
        return [weak, generation, format, message]() mutable -> SerialQueue::Finish {
            auto rows = format.format(message);
            return [weak, generation, rows = std::move(rows), tag = format.chatTagDate]() mutable {
                auto self = weak.lock();
                if (!self) return;
                // Deleted or shown meanwhile (a page that read it from the store): no rows.
                const auto added = self->rows_.append(generation, std::move(rows), tag);
                if (added.empty()) return;
                std::vector<ui::IndexPath> paths;
                for (auto index : added) paths.push_back(ui::IndexPath::forRow(long(index), 0));
                // The rows are already in rows_ here, and the table is told of exactly the indexes
                // append returned, so its row count and the data source's agree.
                self->tableView_->beginUpdates();
                self->tableView_->insertRows(paths, ui::TableViewRowAnimation::None);
                self->tableView_->endUpdates();
                self->tableView_->scrollToRow(paths.back(), ui::TableViewScrollPosition::Bottom, true);
            };
        };
    });
}

// Redraws a message already in the list, with a model built afresh from its present state. It adds
// no row: a message without one is left alone.
void ChatViewController::reloadTableViewDataWithMessage(const chat::Message& message) {
    if (message.conversation != chatter_) return;
    std::weak_ptr<ChatViewController> weak = weakSelf<ChatViewController>();
    queue_.async([weak, message]() -> SerialQueue::Work {
        auto self = weak.lock();
        if (!self || self->rows_.size() == 0) return {};
        // The account is captured here so that the middle stage needs nothing from the screen.
        return [weak, message, account = account()]() -> SerialQueue::Finish {
            auto model = MessageModelManager::modelWithMessage(message, account);
            return [weak, model] {
                auto self = weak.lock();
                if (!self) return;
                // Found by id now, on the main thread: rows may have come and gone meanwhile.
                const auto index = self->rows_.replaceModel(model);
                if (!index) return;
                self->tableView_->beginUpdates();
                self->tableView_->reloadRows({ui::IndexPath::forRow(long(*index), 0)},
                                             ui::TableViewRowAnimation::None);
                self->tableView_->endUpdates();
            };
        };
    });
}

// Redraws the row with the model it already holds, at once and without the queue, so it must be
// called on the main thread.
void ChatViewController::reloadRowOf(const std::string& messageId) {
    const auto index = rows_.indexOf(messageId);
    if (!index) return;
    tableView_->beginUpdates();
    tableView_->reloadRows({ui::IndexPath::forRow(long(*index), 0)}, ui::TableViewRowAnimation::None);
    tableView_->endUpdates();
}

void ChatViewController::scrollViewToBottom(bool) {
    if (!tableView_) return;
    // Pending layout is settled first, otherwise contentSize could still lack rows just added.
    tableView_->layoutIfNeeded();
    const double content = tableView_->contentSize().height;
    const double height = tableView_->bounds().height();
    // Content 1200 high in a table of 500 scrolls to offset 700. Content that fits stays where it
    // is, as the offset would be negative.
    if (content > height) tableView_->setContentOffset(ui::Point(0, content - height), true);
}

void ChatViewController::didReceiveMessage(const chat::Message& message) {
    if (message.conversation != chatter_) return;
    addMessage(message);
    // Read as it shows: the messages badge counts none of what the parent is looking at.
    markReadWhileShown();
    markDisplayedWhileSeen();
}

// The row was added when the message was sent; this swaps in a model with its new state.
void ChatViewController::didSendMessage(const chat::Message& message) {
    reloadTableViewDataWithMessage(message);
}

// Judges by the first body alone. A picture or video is redrawn once its thumbnail is there, a
// voice message once the recording itself is. Messages of other conversations are dropped by the
// reload.
void ChatViewController::didAttachmentChange(const chat::Message& message) {
    const chat::MessageBody* body = message.firstBody();
    if (!body) return;
    const bool picture = body->kind == chat::BodyKind::Image || body->kind == chat::BodyKind::Video;
    if (picture && body->thumbnailDownloadState == chat::DownloadState::Downloaded)
        reloadTableViewDataWithMessage(message);
    else if (body->kind == chat::BodyKind::Voice && body->downloadState == chat::DownloadState::Downloaded)
        reloadTableViewDataWithMessage(message);
    else if (body->kind == chat::BodyKind::File)
        reloadTableViewDataWithMessage(message);  // its size came, or it was downloaded
}

// A negative row is answered here because the cast to an unsigned index would turn it into a huge
// one.
std::optional<double> ChatViewController::heightForRow(ui::TableView& table, const ui::IndexPath& path) {
    return path.row < 0 ? 0.0 : rows_.heightOfRow(std::size_t(path.row), table.bounds().width());
}

void ChatViewController::scrollViewDidScroll(ui::ScrollView&) {
    if (slimeView_) slimeView_->scrollViewDidScroll();
}

void ChatViewController::scrollViewDidEndDragging(ui::ScrollView&, bool) {
    if (slimeView_) slimeView_->scrollViewDidEndDragging();
}

// The pull control is released straight away and does not wait for the page, which arrives later
// through the queue.
void ChatViewController::elasticRefreshStartRefresh(ui::ElasticRefreshView& view) {
    // The same page the wheel or the keys would bring: a pull while one loads adds none.
    loadOlderAtTop();
    view.endRefresh();
}

void ChatViewController::didChangeFrameToHeight(double toHeight) {
    ui::Rect frame = tableView_->frame();
    frame.origin.y = 0;
    // The table gets what the input area leaves: a view 600 high with toHeight 200 gives a table
    // of 400 from the top. The scroll comes after the frame change because it measures against the
    // table's height.
    frame.size.height = view()->bounds().height() - toHeight;
    ui::animate(0.3, [&] { tableView_->setFrame(frame); });
    scrollViewToBottom(true);
}
