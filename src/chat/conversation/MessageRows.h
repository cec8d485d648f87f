#pragma once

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
// on any thread with the value it was handed. Pictures are only named: a row that shows one has
// it loaded off the main thread.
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
