// Chat history paging in a store of 10,000 messages; opening a conversation of 1,000 and of
// 100,000; the total unread count at 1,000 and 100,000.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <limits>
#include <map>
#include <memory>

#include "platform/chat/ChatStore.h"
#include "platform/chat/SqliteDatabase.h"

namespace {

constexpr int kMessages = 10000;

chat::Message message(int i) {
    chat::Message m;
    m.messageId = "m" + std::to_string(i);
    m.conversation = i % 10 == 0 ? "group" + std::to_string(i % 7) : "zel" + std::to_string(i % 50);
    m.direction = i % 3 ? chat::Direction::Incoming : chat::Direction::Outgoing;
    m.isRead = i % 4 != 0;
    m.timestamp = 1700000000000LL + i * 1000LL;
    m.bodies.push_back(chat::MessageBody::makeText("消息 " + std::to_string(i)));
    m.ext = core::Value::dictionary({{"nickName", "小明"}, {"userHead", "http://127.0.0.1/head.png"}});
    return m;
}

// A store of `count` messages, built once per size.
struct Fixture {
    QTemporaryDir dir;
    std::unique_ptr<chat::ChatStore> store;
    std::unique_ptr<chat::SqliteDatabase> side;  // a second connection for the reference query
    explicit Fixture(int count) {
        const std::string path = dir.path().toStdString() + "/bench.sqlite";
        store = chat::ChatStore::open(path, nullptr);
        store->saveConversation({"zel1", false, {}});
        for (int i = 0; i < count; ++i) store->saveMessage(message(i));
        std::string problem;
        side = chat::SqliteDatabase::open(path, &problem);
    }
};

Fixture& fixture(int count = kMessages) {
    static std::map<int, std::unique_ptr<Fixture>> fixtures;
    auto& f = fixtures[count];
    if (!f) f = std::make_unique<Fixture>(count);
    return *f;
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

// The tab bar's badge, asked on every redraw: the store's kept count, beside counting the
// unread messages with a query (what the badge used to cost), at 1,000 and 100,000 messages.
void BM_TotalUnreadCount(benchmark::State& state) {
    auto& store = *fixture(static_cast<int>(state.range(0))).store;
    for (auto _ : state) benchmark::DoNotOptimize(store.totalUnreadCount());
}
BENCHMARK(BM_TotalUnreadCount)->Arg(1000)->Arg(100000);

void BM_TotalUnreadRecount(benchmark::State& state) {
    auto& db = *fixture(static_cast<int>(state.range(0))).side;
    for (auto _ : state) {
        auto row = db.prepare("SELECT count(*) FROM messages WHERE is_read = 0 AND direction = 1");
        benchmark::DoNotOptimize(row.step() ? row.integer(0) : 0);
    }
}
BENCHMARK(BM_TotalUnreadRecount)->Arg(1000)->Arg(100000);

// Opening a conversation: its newest 20 messages, in a conversation of 1,000 and of 100,000
// (the time should not grow with the conversation).
void BM_OpenConversation(benchmark::State& state) {
    static std::map<int, std::unique_ptr<chat::ChatStore>> stores;
    static std::vector<std::unique_ptr<QTemporaryDir>> dirs;
    const int count = static_cast<int>(state.range(0));
    auto& store = stores[count];
    if (!store) {
        dirs.push_back(std::make_unique<QTemporaryDir>());
        store = chat::ChatStore::open(dirs.back()->path().toStdString() + "/one.sqlite", nullptr);
        store->inTransaction([&] {
            for (int i = 0; i < count; ++i) {
                auto m = message(i);
                m.conversation = "zel2";
                store->saveMessage(m);
            }
            return true;
        });
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(store->messages("zel2", std::numeric_limits<long long>::max(), 20));
}
BENCHMARK(BM_OpenConversation)->Arg(1000)->Arg(100000);

void BM_SaveMessage(benchmark::State& state) {
    auto& store = *fixture().store;
    int i = kMessages;
    for (auto _ : state) store.saveMessage(message(i++));
}
BENCHMARK(BM_SaveMessage);

}  // namespace

BENCHMARK_MAIN();
