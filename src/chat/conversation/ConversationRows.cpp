/*
 * Keeps the rows as one vector in which a row with a model is a message and a row without one is a
 * time row. Changes come in as formatted batches through replaceAll and append, or by message id
 * through replaceModel and remove, and the table then reads the result through the data source
 * methods. The generation turns away batches begun before clear, and the set of removed ids keeps
 * deleted messages out of later batches. None of the changing methods tell the table, so the
 * caller must pass on the indexes returned or reload it.
 */
#include "src/chat/conversation/ConversationRows.h"

#include <algorithm>

#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/lists/table/TableView.h"
#include "src/chat/cells/EMChatTimeCell.h"
#include "src/chat/cells/EMChatViewCell.h"
#include "src/chat/directory/SenderName.h"
#include "src/chat/directory/chartUserInfoManager.h"
#include "src/chat/model/MessageExtension.h"
#include "src/common/help/UIImageViewRemote.h"

namespace {

// A full count, needed when all rows are replaced; append and erase adjust messageCount_ row by
// row instead.
std::size_t messagesIn(const std::vector<ChatRow>& rows) {
    return std::size_t(
        std::count_if(rows.begin(), rows.end(), [](const ChatRow& row) { return row.isMessage(); }));
}

}  // namespace

std::optional<std::size_t> ConversationRows::indexOf(const std::string& messageId) const {
    // From the newest: what changes is mostly what came last.
    for (std::size_t i = rows_.size(); i-- > 0;) {
        if (rows_[i].model && rows_[i].model->messageId == messageId) return i;
    }
    return std::nullopt;
}

MessageModelPtr ConversationRows::model(const std::string& messageId) const {
    const auto index = indexOf(messageId);
    return index ? rows_[*index].model : nullptr;
}

std::vector<MessageModelPtr> ConversationRows::models() const {
    std::vector<MessageModelPtr> models;
    models.reserve(messageCount_);
    for (const auto& row : rows_)
        if (row.model) models.push_back(row.model);
    return models;
}

bool ConversationRows::replaceAll(long generation, std::vector<ChatRow> rows, long long chatTagDate) {
    if (generation != generation_) return false;
    rows_ = std::move(rows);
    // Counted before dropRemoved, because erase lowers the count for each message it takes out.
    messageCount_ = messagesIn(rows_);
    chatTagDate_ = chatTagDate;
    dropRemoved();
    return true;
}

std::vector<std::size_t> ConversationRows::append(long generation, std::vector<ChatRow> rows,
                                                  long long chatTagDate) {
    if (generation != generation_ || rows.empty()) return {};
    // Every row is checked before the first is added, so one known message refuses the whole batch
    // and no time row is left behind without its message.
    for (const auto& row : rows) {
        if (row.model && (removed_.count(row.model->messageId) || indexOf(row.model->messageId))) return {};
    }
    std::vector<std::size_t> added;
    for (auto& row : rows) {
        // The index is the size before the push: with 10 rows, a time row and its message take 10
        // and 11.
        added.push_back(rows_.size());
        if (row.model) ++messageCount_;
        rows_.push_back(std::move(row));
    }
    // Moves on only when rows were added, so a refused time row does not count as the last one.
    chatTagDate_ = chatTagDate;
    return added;
}

std::optional<std::size_t> ConversationRows::replaceModel(const MessageModelPtr& model) {
    const auto index = model ? indexOf(model->messageId) : std::nullopt;
    // Only the model is exchanged, so positions and the message count stay as they were.
    if (index) rows_[*index].model = model;
    return index;
}

std::vector<std::size_t> ConversationRows::remove(const std::string& messageId) {
    // Noted even when no row is found, since a page being formatted now may still carry the
    // message.
    removed_.insert(messageId);
    const auto index = indexOf(messageId);
    if (!index) return {};
    // The indexes describe the rows before the deletion, which is how the table still sees them
    // when it is told.
    auto doomed = rowsDeletedWith(*index);
    erase(doomed);
    return doomed;
}

// Raising the generation is what refuses batches under way. The removed ids are kept, so a deleted
// message stays out of pages loaded afterwards too.
void ConversationRows::clear() {
    ++generation_;
    rows_.clear();
    messageCount_ = 0;
}

void ConversationRows::dropRemoved() {
    for (const auto& id : removed_) {
        // Looked up afresh for each id, because every erase shifts the rows behind it.
        if (const auto index = indexOf(id)) erase(rowsDeletedWith(*index));
    }
}

// With time, A, time, B, deleting A at 1 gives 0 and 1, as its time row would head nothing. With
// time, A, B it gives 1 alone, because the time row still heads B.
std::vector<std::size_t> ConversationRows::rowsDeletedWith(std::size_t index) const {
    if (index >= rows_.size() || !rows_[index].isMessage()) return {};
    const bool timeAbove = index > 0 && !rows_[index - 1].isMessage();
    const bool timeOrEndBelow = index + 1 >= rows_.size() || !rows_[index + 1].isMessage();
    if (timeAbove && timeOrEndBelow) return {index - 1, index};
    return {index};
}

void ConversationRows::erase(const std::vector<std::size_t>& ascending) {
    // From the back, so that erasing one row leaves the indexes still to come valid: for 3 and 4,
    // row 4 goes first.
    for (auto it = ascending.rbegin(); it != ascending.rend(); ++it) {
        if (*it >= rows_.size()) continue;
        if (rows_[*it].isMessage()) --messageCount_;
        rows_.erase(rows_.begin() + long(*it));
    }
}

double ConversationRows::heightOfRow(std::size_t index, double tableWidth) const {
    if (index >= rows_.size()) return 0;
    const ChatRow& row = rows_[index];
    return row.model ? EMChatViewCell::heightForRow(*row.model, tableWidth) : EMChatTimeCell::kHeight;
}

long ConversationRows::numberOfRowsInSection(ui::TableView&, long) {
    return long(rows_.size());
}

ui::TableViewCellPtr ConversationRows::cellForRow(ui::TableView& table, const ui::IndexPath& path) {
    // Throws for an index past the end, unlike heightOfRow, which answers 0.
    const ChatRow& row = rows_.at(std::size_t(path.row));
    if (!row.model) {
        auto cell = table.dequeueReusableCell("MessageCellTime");
        if (!cell) cell = ui::View::create<EMChatTimeCell>();
        cell->setBackgroundColor(ui::Color::clear());
        cell->textLabel()->setText(row.time);
        return cell;
    }
    const MessageModel& model = *row.model;
    const std::string identifier = EMChatViewBaseCell::cellIdentifierForMessageModel(model);
    // Nothing to reuse, or a cell of another type, both give null here and lead to a new cell.
    auto cell = std::dynamic_pointer_cast<EMChatViewCell>(table.dequeueReusableCell(identifier));
    if (!cell) cell = ui::View::create<EMChatViewCell>(row.model, identifier);
    cell->setBackgroundColor(ui::Color::clear());
    // Set on new and reused cells alike; a reused one still shows the message it had before. The
    // head, the name and the layout below are renewed for the same reason.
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
