// The conversation's message list: history in growing pages, time rows, appends, one-row
// redraws and the chat events that drive them.
#include <algorithm>
#include <chrono>

#include "platform/chat/ChatService.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/view/Animation.h"
#include "src/chat/cells/EMChatTimeCell.h"
#include "src/chat/cells/EMChatViewCell.h"
#include "src/chat/conversation/ChatViewController.h"
#include "src/chat/directory/SenderName.h"
#include "src/chat/directory/chartUserInfoManager.h"
#include "src/chat/model/MessageExtension.h"
#include "src/chat/model/MessageModelManager.h"
#include "src/common/controllers/userInfoManager.h"
#include "src/common/help/UIImageViewRemote.h"

namespace {

std::string account() {
    return chat::ChatService::shared().loginInfo().get("username").str();
}

long long nowMillis() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

void ChatViewController::loadMoreMessages() {
    auto self = sharedSelf<ChatViewController>();
    // The page load holds the screen until it has run.
    queue_.async([self]() -> SerialQueue::Work {
        const std::string chatter = self->chatter_;
        const int count = int(self->messages_.size()) + kPageGrowth;
        MessageRowFormat format{self->chatTagDate_, account()};
        return [self, chatter, count, format]() mutable -> SerialQueue::Finish {
            auto page = chat::ChatService::shared().loadMessages(chatter, count, nowMillis() + 1);
            if (page.empty()) return {};
            auto rows = format.format(page);
            return
                [self, page = std::move(page), rows = std::move(rows), tag = format.chatTagDate]() mutable {
                    const long oldCount = long(self->rows_.size());
                    self->messages_ = std::move(page);
                    self->rows_.rows() = std::move(rows);
                    self->chatTagDate_ = tag;
                    self->tableView_->reloadData();
                    const long at = std::max(0L, long(self->rows_.size()) - oldCount - 1);
                    self->tableView_->scrollToRow(ui::IndexPath::forRow(at, 0),
                                                  ui::TableViewScrollPosition::Top, false);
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

void ChatViewController::reloadData() {
    std::weak_ptr<ChatViewController> weak = weakSelf<ChatViewController>();
    queue_.async([weak]() -> SerialQueue::Work {
        auto self = weak.lock();
        if (!self) return {};
        MessageRowFormat format{self->chatTagDate_, account()};
        return [weak, format, messages = self->messages_]() mutable -> SerialQueue::Finish {
            auto rows = format.format(messages);
            return [weak, rows = std::move(rows), tag = format.chatTagDate]() mutable {
                auto self = weak.lock();
                if (!self) return;
                self->rows_.rows() = std::move(rows);
                self->chatTagDate_ = tag;
                self->tableView_->reloadData();
            };
        };
    });
}

void ChatViewController::addMessage(const chat::Message& message) {
    // Both lists hold the message from now on; its rows follow from the queue.
    messages_.push_back(message);
    std::weak_ptr<ChatViewController> weak = weakSelf<ChatViewController>();
    queue_.async([weak, message]() -> SerialQueue::Work {
        auto self = weak.lock();
        if (!self) return {};
        MessageRowFormat format{self->chatTagDate_, account()};
        return [weak, format, message]() mutable -> SerialQueue::Finish {
            auto rows = format.format(message);
            return [weak, rows = std::move(rows), tag = format.chatTagDate]() mutable {
                auto self = weak.lock();
                if (!self || rows.empty()) return;
                // A message deleted meanwhile gets no rows.
                for (const auto& row : rows) {
                    if (row.model && std::none_of(self->messages_.begin(), self->messages_.end(),
                                                  [&](const chat::Message& m) {
                                                      return m.messageId == row.model->messageId;
                                                  }))
                        return;
                }
                self->chatTagDate_ = tag;
                std::vector<ui::IndexPath> paths;
                for (auto& row : rows) {
                    paths.push_back(ui::IndexPath::forRow(long(self->rows_.size()), 0));
                    self->rows_.rows().push_back(std::move(row));
                }
                self->tableView_->beginUpdates();
                self->tableView_->insertRows(paths, ui::TableViewRowAnimation::None);
                self->tableView_->endUpdates();
                self->tableView_->scrollToRow(paths.back(), ui::TableViewScrollPosition::Bottom, true);
            };
        };
    });
}

void ChatViewController::replaceMessage(const chat::Message& message) {
    for (auto& held : messages_) {
        if (held.messageId == message.messageId) held = message;
    }
}

void ChatViewController::reloadTableViewDataWithMessage(const chat::Message& message) {
    if (message.conversation != chatter_) return;
    std::weak_ptr<ChatViewController> weak = weakSelf<ChatViewController>();
    queue_.async([weak, message]() -> SerialQueue::Work {
        auto self = weak.lock();
        if (!self || self->rows_.size() == 0) return {};
        return [weak, message, account = account()]() -> SerialQueue::Finish {
            auto model = MessageModelManager::modelWithMessage(message, account, false);
            return [weak, model, message] {
                auto self = weak.lock();
                if (!self) return;
                // Found by id now, on the main thread: rows may have come and gone meanwhile.
                const auto index = self->rows_.indexOf(message.messageId);
                if (!index) return;
                self->replaceMessage(message);
                self->rows_.rows()[*index].model = model;
                self->tableView_->beginUpdates();
                self->tableView_->reloadRows({ui::IndexPath::forRow(long(*index), 0)},
                                             ui::TableViewRowAnimation::None);
                self->tableView_->endUpdates();
            };
        };
    });
}

void ChatViewController::reloadRowOf(const std::string& messageId) {
    const auto index = rows_.indexOf(messageId);
    if (!index) return;
    tableView_->beginUpdates();
    tableView_->reloadRows({ui::IndexPath::forRow(long(*index), 0)}, ui::TableViewRowAnimation::None);
    tableView_->endUpdates();
}

void ChatViewController::scrollViewToBottom(bool) {
    if (!tableView_) return;
    tableView_->layoutIfNeeded();
    const double content = tableView_->contentSize().height;
    const double height = tableView_->bounds().height();
    if (content > height) tableView_->setContentOffset(ui::Point(0, content - height), true);
}

void ChatViewController::didReceiveMessage(const chat::Message& message) {
    if (message.conversation != chatter_) return;
    addMessage(message);
    // Read as it shows: the messages badge counts none of what the parent is looking at.
    markReadWhileShown();
    markDisplayedWhileSeen();
}

void ChatViewController::didSendMessage(const chat::Message& message) {
    reloadTableViewDataWithMessage(message);
}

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

long ChatViewController::numberOfRowsInSection(ui::TableView&, long) {
    return long(rows_.size());
}

std::optional<double> ChatViewController::heightForRow(ui::TableView& table, const ui::IndexPath& path) {
    if (path.row < 0 || std::size_t(path.row) >= rows_.size()) return 0.0;
    const ChatRow& row = rows_.at(std::size_t(path.row));
    return row.model ? EMChatViewCell::heightForRow(*row.model, table.bounds().width())
                     : EMChatTimeCell::kHeight;
}

ui::TableViewCellPtr ChatViewController::cellForRow(ui::TableView& table, const ui::IndexPath& path) {
    const ChatRow& row = rows_.at(std::size_t(path.row));
    if (!row.model) {
        auto cell = table.dequeueReusableCell("MessageCellTime");
        if (!cell) cell = ui::View::create<EMChatTimeCell>();
        cell->setBackgroundColor(ui::Color::clear());
        cell->textLabel()->setText(row.time);
        return cell;
    }
    MessageModel& model = *row.model;
    if (model.isSender) {
        const core::Value own = userInfoManager::shared().headphoto();
        model.headImageURL = own.isString() ? own.str() : std::string();
    } else if (!headImg.empty())
        model.headImageURL = headImg;
    MessageModelManager::decodePictures(model);
    const std::string identifier = EMChatViewBaseCell::cellIdentifierForMessageModel(model);
    auto cell = std::dynamic_pointer_cast<EMChatViewCell>(table.dequeueReusableCell(identifier));
    if (!cell) cell = ui::View::create<EMChatViewCell>(row.model, identifier);
    cell->setBackgroundColor(ui::Color::clear());
    cell->setMessageModel(row.model);
    // The sender as the message names them, else as the directory knows them.
    std::string head = MessageExtension::userHead(model.message.ext);
    if (head.empty()) head = chartUserInfoManager::shared().getHeaderImageUrlByName(model.username);
    UIImageViewRemote::setImageWithString(*cell->headImageView(), core::Value(head),
                                          ui::Image::named("default_imageHeader"));
    cell->nameLabel()->setText(SenderName::of(model.message.ext, model.username));
    cell->setNeedsLayout();
    return cell;
}

void ChatViewController::didEndDisplayingCell(ui::TableView&, ui::TableViewCell& cell, const ui::IndexPath&) {
    // A row out of view keeps no decoded picture: a long conversation of pictures holds only
    // what is on screen (and what the image cache keeps).
    if (auto* row = dynamic_cast<EMChatViewCell*>(&cell); row && row->messageModel())
        MessageModelManager::dropPictures(*row->messageModel());
}

void ChatViewController::scrollViewDidScroll(ui::ScrollView&) {
    if (slimeView_) slimeView_->scrollViewDidScroll();
}

void ChatViewController::scrollViewDidEndDragging(ui::ScrollView&, bool) {
    if (slimeView_) slimeView_->scrollViewDidEndDragging();
}

void ChatViewController::elasticRefreshStartRefresh(ui::ElasticRefreshView& view) {
    loadMoreMessages();
    view.endRefresh();
}

void ChatViewController::didChangeFrameToHeight(double toHeight) {
    ui::Rect frame = tableView_->frame();
    frame.origin.y = 0;
    frame.size.height = view()->bounds().height() - toHeight;
    ui::animate(0.3, [&] { tableView_->setFrame(frame); });
    scrollViewToBottom(true);
}
