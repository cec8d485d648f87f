#pragma once

#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/chat/Message.h"
#include "platform/ui/lists/table/TableViewDataSource.h"
#include "src/chat/conversation/MessageRows.h"

// The one owner of a conversation's rows, oldest first, and its table's data source. Each
// message row's model carries its message, so nothing else keeps the messages shown. Rows change
// on the main thread only, found by message id, never by an index worked out elsewhere; drawing
// a row reads them and writes nothing back.
//
// Rows are formatted away from the main thread from a snapshot (the generation and the time of
// the last time row) and handed in later: rows formatted before the conversation was emptied
// are refused, and a message deleted here, or shown already, never comes back with them.
class ConversationRows : public ui::TableViewDataSource {
  public:
    std::size_t size() const { return rows_.size(); }
    const ChatRow& at(std::size_t index) const { return rows_.at(index); }
    const std::vector<ChatRow>& rows() const { return rows_; }
    // The messages shown (the rows that are not time rows).
    std::size_t messageCount() const { return messageCount_; }
    std::optional<std::size_t> indexOf(const std::string& messageId) const;
    MessageModelPtr model(const std::string& messageId) const;
    // The models, oldest first.
    std::vector<MessageModelPtr> models() const;

    // Milliseconds since 1970 of the last time row (0 before the first), and the count of
    // emptyings: what a formatting run starts from.
    long long chatTagDate() const { return chatTagDate_; }
    long generation() const { return generation_; }

    // A page read from the store in place of every row. False (nothing changes) when the rows
    // were formatted before the conversation was emptied.
    bool replaceAll(long generation, std::vector<ChatRow> rows, long long chatTagDate);
    // One message's rows (its time row and its own) at the end; the indexes they took. None
    // when they were formatted before an emptying, or the message shows already or was deleted.
    std::vector<std::size_t> append(long generation, std::vector<ChatRow> rows, long long chatTagDate);
    // A message's row shows this model from now on; its index, or none when it shows no more.
    std::optional<std::size_t> replaceModel(const MessageModelPtr& model);
    // Deletes a message's row and, when nothing but another time row (or the end) follows, the
    // time row above it; the indexes deleted, ascending. The message never comes back.
    std::vector<std::size_t> remove(const std::string& messageId);
    // Empties the conversation: rows formatted before now are refused.
    void clear();

    // The rows deleting the message at index takes away: its own, and the time row just above
    // when nothing but another time row (or the end) follows it. Ascending; empty when the
    // index is not a message row.
    std::vector<std::size_t> rowsDeletedWith(std::size_t index) const;

    // The row's height at a table width (laid out once per width and kept on the model).
    double heightOfRow(std::size_t index, double tableWidth) const;
    long numberOfRowsInSection(ui::TableView& table, long section) override;
    ui::TableViewCellPtr cellForRow(ui::TableView& table, const ui::IndexPath& path) override;

  private:
    void erase(const std::vector<std::size_t>& ascending);
    // Takes out the rows of messages deleted here.
    void dropRemoved();

    std::vector<ChatRow> rows_;
    std::size_t messageCount_ = 0;
    long long chatTagDate_ = 0;
    long generation_ = 0;
    std::unordered_set<std::string> removed_;
};
