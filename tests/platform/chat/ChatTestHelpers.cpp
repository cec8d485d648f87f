/*
 * Lets a test call the chat service's asynchronous operations as if they were synchronous: a
 * helper starts the operation, then sits in testsupport::waitUntil until the completion has stored
 * its answer or the time limit has passed. The answer lives behind shared pointers that the
 * completion also holds, so one that comes after the limit still writes to valid memory. The two
 * MessageLog waits start nothing and poll what the observer has recorded so far. The remaining
 * helpers make files with repeatable contents and read them back.
 */
#include "tests/platform/chat/ChatTestHelpers.h"

#include <QColor>
#include <QImage>
#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>

#include "tests/support/EventLoop.h"

namespace chattest {

LoginOutcome loginAndWait(chat::ChatService& service, const std::string& account,
                          const std::string& password) {
    auto outcome = std::make_shared<LoginOutcome>();
    service.asyncLogin(account, password,
                       [outcome](const core::Value& info, const std::optional<chat::ChatError>& e) {
                           outcome->finished = true;
                           outcome->info = info;
                           outcome->error = e;
                       });
    // On a timeout info and error keep their defaults, so an empty error means success only when
    // finished is true.
    testsupport::waitUntil([&] { return outcome->finished; }, testsupport::kWaitLimitMs);
    return *outcome;
}

std::optional<chat::ChatError> logoffAndWait(chat::ChatService& service, bool unbind) {
    auto finished = std::make_shared<bool>(false);
    auto error = std::make_shared<std::optional<chat::ChatError>>();
    service.asyncLogoff(unbind, [finished, error](const std::optional<chat::ChatError>& e) {
        *finished = true;
        *error = e;
    });
    testsupport::waitUntil([&] { return *finished; }, testsupport::kWaitLimitMs);
    // An empty optional stands for success, so a timeout has to come back as an error of its own,
    // here with code 0.
    return *finished ? *error : chat::ChatError(0, "log-off never finished");
}

std::optional<chat::ChatError> updatePushOptionsAndWait(chat::ChatService& service,
                                                        const chat::PushOptions& options) {
    auto finished = std::make_shared<bool>(false);
    auto error = std::make_shared<std::optional<chat::ChatError>>();
    service.asyncUpdatePushOptions(
        options, [finished, error](const chat::PushOptions&, const std::optional<chat::ChatError>& e) {
            *finished = true;
            *error = e;
        });
    testsupport::waitUntil([&] { return *finished; }, testsupport::kWaitLimitMs);
    return *finished ? *error : chat::ChatError(0, "the update never finished");
}

bool hasBuddy(const std::vector<chat::BuddyEntry>& buddies, const std::string& username) {
    return std::any_of(buddies.begin(), buddies.end(), [&](const auto& b) { return b.username == username; });
}

const MessageLog::SendResult* MessageLog::resultFor(const std::string& messageId) const {
    // Goes from the newest result back, so a message reported twice answers with its latest
    // outcome: after m1 failed, m2 sent, m1 sent, asking for m1 gives the third entry. The pointer
    // leads into sendResults, and a later didSendMessage can invalidate it.
    for (auto it = sendResults.rbegin(); it != sendResults.rend(); ++it) {
        if (it->message.messageId == messageId) return &*it;
    }
    return nullptr;
}

std::vector<chat::Message> MessageLog::arrivals() const {
    // The order is by list and not by time: live messages, then offline ones, then commands.
    std::vector<chat::Message> all = received;
    all.insert(all.end(), offline.begin(), offline.end());
    all.insert(all.end(), commands.begin(), commands.end());
    return all;
}

const chat::Message* MessageLog::arrivalWith(const std::string& messageId) const {
    // Takes the lists in the same order as arrivals(), so an id present in two of them is answered
    // from the earlier list. The pointer lasts only until that list grows.
    for (const auto* list : {&received, &offline, &commands}) {
        for (const auto& m : *list) {
            if (m.messageId == messageId) return &m;
        }
    }
    return nullptr;
}

std::optional<MessageLog::SendResult> waitForSendResult(const MessageLog& log, const std::string& messageId,
                                                        int timeoutMs) {
    if (!testsupport::waitUntil([&] { return log.resultFor(messageId) != nullptr; }, timeoutMs))
        return std::nullopt;
    // Copied out, because the next recorded result may move the vector's storage.
    return *log.resultFor(messageId);
}

std::optional<chat::Message> waitForArrival(const MessageLog& log, const std::string& messageId,
                                            int timeoutMs) {
    if (!testsupport::waitUntil([&] { return log.arrivalWith(messageId) != nullptr; }, timeoutMs))
        return std::nullopt;
    return *log.arrivalWith(messageId);
}

std::optional<chat::ChatError> joinGroupAndWait(chat::ChatService& service, const std::string& groupId) {
    auto finished = std::make_shared<bool>(false);
    auto error = std::make_shared<std::optional<chat::ChatError>>();
    service.asyncJoinGroup(groupId, [finished, error](const std::optional<chat::ChatError>& e) {
        *finished = true;
        *error = e;
    });
    testsupport::waitUntil([&] { return *finished; }, testsupport::kWaitLimitMs);
    return *finished ? *error : chat::ChatError(0, "joining never finished");
}

std::pair<chat::Message, std::optional<chat::ChatError>> fetchAndWait(chat::ChatService& service,
                                                                      const std::string& messageId,
                                                                      bool thumbnail) {
    // The outer optional says whether the completion ran, the inner one whether it brought an
    // error.
    auto outcome =
        std::make_shared<std::optional<std::pair<chat::Message, std::optional<chat::ChatError>>>>();
    auto done = [outcome](const chat::Message& m, const std::optional<chat::ChatError>& e) {
        *outcome = std::make_pair(m, e);
    };
    if (thumbnail) {
        service.asyncFetchThumbnail(messageId, done);
    } else {
        service.asyncFetchAttachment(messageId, done);
    }
    testsupport::waitUntil([&] { return outcome->has_value(); }, testsupport::kWaitLimitMs);
    if (!*outcome) return {chat::Message{}, chat::ChatError(0, "the fetch never finished")};
    return **outcome;
}

void writePicture(const std::string& path, int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    // The colour depends on the position alone, so equal sizes give equal pixels. At x = 40, y =
    // 60 red is 280 % 256 = 24, green 300 % 256 = 44 and blue 100.
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            image.setPixelColor(x, y, QColor((x * 7) % 256, (y * 5) % 256, (x + y) % 256));
    }
    image.save(QString::fromStdString(path));
}

void writeBytes(const std::string& path, std::size_t size, unsigned seed) {
    // The standard fixes this generator's sequence, so a seed gives the same bytes on every
    // platform, and a smaller size gives a prefix of a larger one.
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (auto& b : bytes) b = static_cast<char>(random() & 0xff);
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the function returns.
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened reads as an empty string.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace chattest
