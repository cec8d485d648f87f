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
    if (std::llabs(at - chatTagDate) > kGap) {
        rows.push_back({help::formattedTimeFromTimeInterval(message.timestamp), nullptr});
        chatTagDate = at;
    }
    if (auto model = MessageModelManager::modelWithMessage(message, account, false))
        rows.push_back({{}, model});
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

std::optional<std::size_t> MessageRows::indexOf(const std::string& messageId) const {
    for (std::size_t i = rows_.size(); i-- > 0;) {
        if (rows_[i].model && rows_[i].model->messageId == messageId) return i;
    }
    return std::nullopt;
}

MessageModelPtr MessageRows::model(const std::string& messageId) const {
    const auto index = indexOf(messageId);
    return index ? rows_[*index].model : nullptr;
}

std::vector<MessageModelPtr> MessageRows::models() const {
    std::vector<MessageModelPtr> models;
    for (const auto& row : rows_)
        if (row.model) models.push_back(row.model);
    return models;
}

std::vector<std::size_t> MessageRows::rowsDeletedWith(std::size_t index) const {
    if (index >= rows_.size() || !rows_[index].isMessage()) return {};
    const bool timeAbove = index > 0 && !rows_[index - 1].isMessage();
    const bool timeOrEndBelow = index + 1 >= rows_.size() || !rows_[index + 1].isMessage();
    if (timeAbove && timeOrEndBelow) return {index - 1, index};
    return {index};
}

void MessageRows::erase(const std::vector<std::size_t>& ascending) {
    for (auto it = ascending.rbegin(); it != ascending.rend(); ++it) {
        if (*it < rows_.size()) rows_.erase(rows_.begin() + long(*it));
    }
}
