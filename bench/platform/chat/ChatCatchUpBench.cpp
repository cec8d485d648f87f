// A login that catches up 10,000 messages from the server's archive (a private Prosody): how
// long until the store holds them all, and how large the store is then.
#include <benchmark/benchmark.h>

#include <QFileInfo>
#include <QTemporaryDir>
#include <chrono>

#include "platform/chat/XmppChatService.h"
#include "platform/chat/XmppClient.h"
#include "platform/chat/XmppMessageCodec.h"
#include "tests/platform/chat/MessagingBackends.h"
#include "tests/support/EventLoop.h"

namespace {

using chattest::PrivateProsody;

constexpr int kArchived = 10000;
constexpr int kBatch = 200;

// An account with 10,000 messages waiting in its archive, sent by another account.
const std::string& receiverWithFullArchive() {
    static std::string receiver;
    if (!receiver.empty()) return receiver;
    auto* server = PrivateProsody::shared();
    if (!server) return receiver;
    receiver = PrivateProsody::freshAccount();
    auto config = server->config();
    config.resource = "filler";
    int acknowledged = 0;
    bool ready = false;
    chat::XmppClient::Handlers handlers;
    handlers.ready = [&](const std::string&, bool) { ready = true; };
    handlers.acknowledged = [&](const chat::XmlElement& stanza) {
        acknowledged += stanza.name() == "message";
    };
    chat::XmppClient sender(config, handlers);
    sender.start(PrivateProsody::freshAccount(), PrivateProsody::kPassword);
    testsupport::waitUntil([&] { return ready; }, 15000);
    const auto ext =
        core::Value::dictionary({{"userHead", "http://127.0.0.1/head/1.png"}, {"nickName", "王老师"}});
    // In batches, each acknowledged before the next: the server writes every message into two
    // archives, and a flood would keep it from answering the connection's pings.
    for (int i = 0; i < kArchived; ++i) {
        chat::Message m;
        m.messageId = "archived-" + std::to_string(i);
        m.bodies.push_back(
            chat::MessageBody::makeText("第 " + std::to_string(i) + " 条消息：明天上午九点开家长会。"));
        m.ext = ext;
        sender.send(chat::XmppMessageCodec::encode(m, receiver + "@" + server->domain()));
        if ((i + 1) % kBatch == 0 || i + 1 == kArchived)
            testsupport::waitUntil([&] { return acknowledged > i || !sender.isReady(); }, 60000);
    }
    bool filled = acknowledged >= kArchived;
    sender.stop();
    if (!filled) receiver.clear();
    return receiver;
}

void BM_CatchUpOnLogin(benchmark::State& state) {
    const auto& receiver = receiverWithFullArchive();
    if (receiver.empty()) {
        state.SkipWithError("no private Prosody, or the archive could not be filled");
        return;
    }
    chattest::XmppBackend backend;
    double bytes = 0;
    std::size_t stored = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto device = chattest::makeDevice(backend, receiver, false);
        state.ResumeTiming();
        chattest::loginAndWait(*device->service, receiver, PrivateProsody::kPassword);
        testsupport::waitUntil([&] { return device->log->catchUpsFinished > 0; }, 600000);
        state.PauseTiming();
        stored = device->service
                     ->loadMessages(device->service->loadAllConversationsFromDatabase().at(0).peer,
                                    kArchived * 2, 1LL << 60)
                     .size();
        auto path = QString::fromStdString(device->service->storePathFor(receiver));
        bytes = static_cast<double>(QFileInfo(path).size() + QFileInfo(path + "-wal").size());
        chattest::logoffAndWait(*device->service);
        device.reset();
        state.ResumeTiming();
    }
    state.counters["messages"] = static_cast<double>(stored);
    state.counters["store_bytes"] = bytes;
    if (stored != kArchived)
        state.SkipWithError(
            ("the store holds " + std::to_string(stored) + " of the archived messages").c_str());
}
BENCHMARK(BM_CatchUpOnLogin)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
