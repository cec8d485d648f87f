// The first parent's app home is on a small disk that fills up while she writes three messages
// to 李思琪爸爸 and he, on a standard client, writes three to her; then room is made. Nothing is
// lost or doubled: her three reach him once each, his three reach her store once each, all six
// are in the store after a clean quit, she is told of the full disk once, and no receipt goes for
// a message the app could not store.
#include <gtest/gtest.h>

#include <QProcess>
#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/chat/ChatStore.h"
#include "tests/e2e/AppTest.h"
#include "tests/e2e/ChatServerProcess.h"
#include "tests/platform/chat/StandardPeer.h"
#include "tests/support/EventLoop.h"
#include "tests/support/SmallDisk.h"

namespace {

constexpr int kWaitMs = 90000;
constexpr const char* kHint = "存储空间已满，新消息稍后收取";
constexpr const char* kToldLine = "The device's storage is full";

const std::vector<std::string> kTyped = {"满了也要发一", "满了也要发二", "满了也要发三"};
const std::vector<std::string> kArrived = {"磁盘满时来的一", "磁盘满时来的二", "磁盘满时来的三"};

class FullDiskScenario : public e2e::AppTest {};

std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
    return count;
}

// The account's store file under the app home.
std::string storeFileUnder(const std::string& home) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(home, ec)) {
        if (entry.path().extension() == ".sqlite") return entry.path().string();
    }
    return {};
}

TEST_F(FullDiskScenario, MessagesWrittenAndReceivedWhileTheDiskIsFullAreAllKeptOnceThereIsRoom) {
    testsupport::SmallDisk disk("24m");
    if (!disk.mounted()) return disk.rerunOrSkip();
    ASSERT_TRUE(useChat());
    const auto* server = chatServer();
    chattest::StandardPeer peer(
        chattest::StandardPeer::Server{server->port(), server->domain(), server->password(),
                                       server->folder() + "/tls/server.crt"},
        "zel1102");
    ASSERT_TRUE(peer.ready()) << peer.transcript();
    // Online, so that what she writes comes to this connection.
    peer.command(core::Value::dictionary({{"do", "presence"}}));
    const std::string parent = "zel1001@" + server->domain();
    const std::string home = disk.path("home");
    std::filesystem::create_directories(home);

    std::string said;  // the app's standard error while it runs
    auto readErrors = [&](QProcess& app) { said += app.readAllStandardError().toStdString(); };
    // Has the script write the dump and waits for it.
    auto dumped = [&](QProcess& app, const std::string& name, const std::string& lines) {
        app.write(QByteArray::fromStdString(lines + "dump " + name + "\n"));
        const auto file = app.workingDirectory().toStdString() + "/" + name;
        return testsupport::waitUntil([&] { return std::filesystem::exists(file); }, kWaitMs);
    };

    const e2e::AppRun run =
        runApp(signInLines() + "idle\n",
               {.timeoutMs = 300000,
                .whileRunning =
                    [&](QProcess& app) {
                        ASSERT_TRUE(waitForChat(app)) << "the app's chat did not connect";
                        ASSERT_TRUE(dumped(app, "1-open.json",
                                           "tap text=消息\nidle\ntap tag=2\nidle\nwaitfor text=李思琪爸爸\n"
                                           "tap text=李思琪爸爸\nidle\nwaitfor placeholder=输入新消息\n"));

                        disk.fill();
                        // The first one tells her; the hint is taken while it shows.
                        std::string typing = "type placeholder=输入新消息 " + kTyped[0] +
                                             "\nkey return\nwaitfor text=" + kHint +
                                             "\nscreenshot 2-told.png\ndump 2-told.json\n";
                        for (std::size_t i = 1; i < kTyped.size(); ++i)
                            typing += "type placeholder=输入新消息 " + kTyped[i] +
                                      "\nkey return\nwaitfor text=" + kTyped[i] + "\n";
                        ASSERT_TRUE(dumped(app, "3-typed.json", typing + "idle\nscreenshot 3-typed.png\n"));

                        for (const auto& text : kArrived) {
                            peer.command(core::Value::dictionary(
                                {{"do", "send"}, {"to", parent}, {"body", text}, {"receipt", true}}));
                        }
                        // Each came and could not be kept.
                        EXPECT_TRUE(testsupport::waitUntil(
                            [&] {
                                readErrors(app);
                                return occurrences(said, "could not be stored") >= kArrived.size();
                            },
                            kWaitMs))
                            << said;
                        ASSERT_TRUE(dumped(app, "4-full.json", "screenshot 4-full.png\n"));

                        disk.makeRoom();
                        for (const auto& text : kTyped) {
                            EXPECT_TRUE(peer.waitFor(chattest::event("message", "body", text), kWaitMs))
                                << text << " did not reach him: " << peer.transcript();
                        }
                        std::string arrivals;
                        for (const auto& text : kArrived)
                            arrivals += "waitfor text=" + text + " " + std::to_string(kWaitMs) + "\n";
                        ASSERT_TRUE(dumped(app, "5-room.json", arrivals + "idle\nscreenshot 5-room.png\n"));
                        readErrors(app);
                    },
                .home = home});
    ASSERT_TRUE(run.succeeded()) << run.describe();
    said += run.standardError;

    // Told once, and the hint said so.
    EXPECT_EQ(occurrences(said, kToldLine), 1u) << said;
    EXPECT_FALSE(run.dump("2-told.json").withText(kHint).empty());
    // While full, her three show (waiting, not failed) and his are not shown yet.
    const e2e::AppDump& full = run.dump("4-full.json");
    for (const auto& text : kTyped) EXPECT_FALSE(full.withText(text).empty()) << text;
    for (const auto& text : kArrived) EXPECT_TRUE(full.withText(text).empty()) << text;
    const e2e::AppDump& room = run.dump("5-room.json");
    for (const auto& text : kTyped) EXPECT_EQ(room.withText(text).size(), 1u) << text;
    for (const auto& text : kArrived) EXPECT_EQ(room.withText(text).size(), 1u) << text;

    // He got each of hers once, and no receipt for what the app could not store when it came.
    for (const auto& text : kTyped)
        EXPECT_EQ(peer.all(chattest::event("message", "body", text)).size(), 1u) << text;
    EXPECT_TRUE(peer.all(chattest::event("receipt")).empty()) << peer.transcript();

    // All six in the store after the clean quit, each once.
    const std::string file = storeFileUnder(home);
    ASSERT_FALSE(file.empty()) << "no store under " << home;
    auto store = chat::ChatStore::open(file, nullptr);
    ASSERT_TRUE(store);
    std::map<std::string, int> stored;
    for (const auto& m : store->messages("zel1102", 1LL << 60, 1000)) {
        if (const auto* body = m.firstBody()) ++stored[body->text];
    }
    for (const auto& text : kTyped) EXPECT_EQ(stored[text], 1) << text;
    for (const auto& text : kArrived) EXPECT_EQ(stored[text], 1) << text;
    EXPECT_EQ(store->outbox().size(), 0u) << "nothing left to send";
}

}  // namespace
