/*
 * Turns chat messages into table rows; the batch overload calls the single one for each message,
 * so both share the time carried in chatTagDate.
 */
#include "src/chat/conversation/MessageRows.h"

#include <cstdlib>

#include "src/chat/model/MessageModelManager.h"
#include "src/common/help/DateCategory.h"

long long MessageRowFormat::millis(long long timestamp) {
    return timestamp > 140000000000LL ? timestamp : timestamp * 1000;
}

std::vector<ChatRow> MessageRowFormat::format(const chat::Message& message) {
    std::vector<ChatRow> rows;
    const long long at = millis(message.timestamp);
    // This is settled before the model is known, so a message without a model can still leave a
    // time row and move chatTagDate.
    if (std::llabs(at - chatTagDate) > kGap) {
        rows.push_back({help::formattedTimeFromTimeInterval(message.timestamp), nullptr});
        chatTagDate = at;
    }
    if (auto model = MessageModelManager::modelWithMessage(message, account)) rows.push_back({{}, model});
    return rows;
}

std::vector<ChatRow> MessageRowFormat::format(const std::vector<chat::Message>& messages) {
    std::vector<ChatRow> rows;
    rows.reserve(messages.size() * 2);
    for (const auto& message : messages) {
        auto one = format(message);
        for (auto& row : one) rows.push_back(std::move(row));
    }
    return rows;
}
