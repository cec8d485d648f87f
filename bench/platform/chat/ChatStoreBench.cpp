// Chat history paging and unread counting in a store of 10,000 messages.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <memory>

#include "platform/chat/ChatStore.h"

namespace {

constexpr int kMessages = 10000;

chat::Message message(int i) {
    chat::Message m;
    m.messageId = "m" + std::to_string(i);
    m.conversation = i % 10 == 0 ? "group" + std::to_string(i % 7) : "zel" + std::to_string(i % 50);
    m.direction = i % 3 ? chat::Direction::Incoming : chat::Direction::Outgoing;
    m.isRead = i % 4 != 0;
    m.timestamp = 1700000000000LL + i * 1000LL;
    m.bodies.push_back(
        {chat::BodyKind::Text, core::Value::dictionary({{"text", "消息 " + std::to_string(i)}})});
    m.ext = core::Value::dictionary({{"nickName", "小明"}, {"userHead", "http://127.0.0.1/head.png"}});
    return m;
}

struct Fixture {
    QTemporaryDir dir;
    std::unique_ptr<chat::ChatStore> store;
    Fixture() {
        store = chat::ChatStore::open(dir.path().toStdString() + "/bench.sqlite", nullptr);
        store->saveConversation({"zel1", false, {}});
        for (int i = 0; i < kMessages; ++i) store->saveMessage(message(i));
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

// The conversation screen's pull-down: the 20 messages before the oldest shown.
void BM_HistoryPage(benchmark::State& state) {
    auto& store = *fixture().store;
    long long before = 1700000000000LL + kMessages * 1000LL;
    for (auto _ : state) {
        auto page = store.messages("zel1", before, 20);
        before = page.empty() ? 1700000000000LL + kMessages * 1000LL : page.front().timestamp;
        benchmark::DoNotOptimize(page);
    }
}
BENCHMARK(BM_HistoryPage);

// The tab bar's badge, asked on every redraw.
void BM_TotalUnreadCount(benchmark::State& state) {
    auto& store = *fixture().store;
    for (auto _ : state) benchmark::DoNotOptimize(store.totalUnreadCount());
}
BENCHMARK(BM_TotalUnreadCount);

void BM_SaveMessage(benchmark::State& state) {
    auto& store = *fixture().store;
    int i = kMessages;
    for (auto _ : state) store.saveMessage(message(i++));
}
BENCHMARK(BM_SaveMessage);

}  // namespace

BENCHMARK_MAIN();
