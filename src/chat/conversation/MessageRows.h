#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/chat/Message.h"
#include "src/chat/model/MessageModel.h"

// One row of a conversation: a time text, or one message.
struct ChatRow {
    std::string time;
    MessageModelPtr model;
    bool isMessage() const { return static_cast<bool>(model); }
};

// Formats messages into rows: a time row before a message whose time lies more than 60 seconds
// from the last time row's (either way), then the message's row when it has a model. The time
// of the last time row is carried from one run to the next by the caller, so a run may happen
// on any thread with the value it was handed. Pictures are only named: the list decodes those it
// shows.
struct MessageRowFormat {
    // Milliseconds since 1970 of the last time row; 0 before the first.
    long long chatTagDate = 0;
    // The logged-in chat account (the sender of own messages).
    std::string account;

    std::vector<ChatRow> format(const std::vector<chat::Message>& messages);
    std::vector<ChatRow> format(const chat::Message& message);

    // A chat time stamp in milliseconds: values up to 140000000000 count as seconds.
    static long long millis(long long timestamp);
    static constexpr long long kGap = 60 * 1000;
};

// The rows as the table shows them, oldest first, and the lookups the screen makes by message
// id, never by an index worked out elsewhere.
class MessageRows {
  public:
    std::vector<ChatRow>& rows() { return rows_; }
    const std::vector<ChatRow>& rows() const { return rows_; }
    std::size_t size() const { return rows_.size(); }
    const ChatRow& at(std::size_t index) const { return rows_.at(index); }

    std::optional<std::size_t> indexOf(const std::string& messageId) const;
    MessageModelPtr model(const std::string& messageId) const;
    // The models, oldest first.
    std::vector<MessageModelPtr> models() const;
    // The rows deleting the message at index takes away: its own, and the time row just above
    // when nothing but another time row (or the end) follows it. Ascending; empty when the
    // index is not a message row.
    std::vector<std::size_t> rowsDeletedWith(std::size_t index) const;
    void erase(const std::vector<std::size_t>& ascending);

  private:
    std::vector<ChatRow> rows_;
};
