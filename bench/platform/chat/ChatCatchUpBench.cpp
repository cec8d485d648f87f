// A login that catches up 10,000 messages from the server's archive (a private Prosody): how
// long until the store holds them all, and how large the store is then; beside a standard
// client (slixmpp) paging the same archive on the same server, before and after the app's
// logins, which also shows that the archive does not grow when another device catches up.
#include <benchmark/benchmark.h>

#include <QFileInfo>
#include <QTemporaryDir>
#include <chrono>

#include "platform/chat/XmppArchive.h"
#include "platform/chat/XmppChatService.h"
#include "platform/chat/XmppClient.h"
#include "platform/chat/XmppMessageCodec.h"
#include "tests/platform/chat/MessagingBackends.h"
#include "tests/platform/chat/StandardPeer.h"
#include "tests/support/EventLoop.h"

namespace {

using chattest::PrivateProsody;

constexpr int kArchived = 10000;
// Pages as large as the app's.
constexpr int kArchivePage = chat::XmppArchive::kPageSize;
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
// slixmpp paging the receiver's archive, as a standard client logged in to that account does:
// the time from its first request to its last page, and how many messages the archive holds
// (argument 0: before the app's logins, 1: after them).
void BM_StandardClientPagesTheArchive(benchmark::State& state) {
    const auto& receiver = receiverWithFullArchive();
    auto* server = PrivateProsody::shared();
    if (receiver.empty() || !server) {
        state.SkipWithError("no private Prosody, or the archive could not be filled");
        return;
    }
    chattest::StandardPeer reference(*server, receiver, "reference");
    if (!reference.ready()) {
        state.SkipWithError(("slixmpp did not log in: " + reference.transcript()).c_str());
        return;
    }
    double archived = 0;
    for (auto _ : state) {
        reference.command(core::Value::dictionary({{"do", "mam"}, {"page", kArchivePage}}));
        auto done = reference.waitFor(chattest::event("mam"), 600000);
        if (!done) {
            state.SkipWithError(("slixmpp did not page the archive: " + reference.transcript()).c_str());
            return;
        }
        state.SetIterationTime(done->get("seconds").toDouble());
        archived = static_cast<double>(done->get("count").toInt());
    }
    state.counters["archived"] = archived;
}
BENCHMARK(BM_StandardClientPagesTheArchive)
    ->Arg(0)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
BENCHMARK(BM_CatchUpOnLogin)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StandardClientPagesTheArchive)
    ->Arg(1)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

}  // namespace
