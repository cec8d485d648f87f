// Class-101 parents who use a standard XMPP client (slixmpp, as Dino or Profanity would) write to
// the first parent while her conversation list shows in a window she is not looking at: each
// first plain message comes in as a row under the writer's name from the class's directory,
// without a tab switch, and as a desktop banner (on a session bus of the test's own). She then
// writes back to each from the contacts page, and each standard client receives her answer.
#include <gtest/gtest.h>

#include <QProcess>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/e2e/AppTest.h"
#include "tests/e2e/ChatServerProcess.h"
#include "tests/support/EventLoop.h"
#include "tests/support/JsonLines.h"
#include "tests/support/dbus/NotificationListener.h"
#include "tests/support/dbus/PrivateSessionBus.h"

namespace {

constexpr int kPeerMs = 60000;

// A standard client logged in as a parent's chat account: it writes one plain text to the first
// parent and waits for one answer, printing what it sent and received as JSON lines.
class StandardPeer {
  public:
    StandardPeer(const e2e::ChatServerProcess& server, const std::string& account) {
        process_.start(
            QStringLiteral(CHAT_PYTHON),
            {QStringLiteral(STANDARD_CLIENT), "--host", "127.0.0.1", "--port", QString::number(server.port()),
             "--domain", QString::fromStdString(server.domain()), "--account",
             QString::fromStdString(account), "--password", QString::fromStdString(server.password()),
             "--peer", "zel1001", "--cafile", QString::fromStdString(server.folder() + "/tls/server.crt"),
             "--expect", "1", "--timeout", "120"});
    }
    ~StandardPeer() {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }

    // Until its text has gone (false when it ended or the wait ran out first).
    bool waitUntilSent() {
        testsupport::waitUntil(
            [&] { return output_.withKey("sent") || process_.state() == QProcess::NotRunning; }, kPeerMs);
        return output_.withKey("sent") != nullptr;
    }
    // Until it ends by itself; what it received.
    std::vector<std::string> received() {
        testsupport::waitUntil([&] { return process_.state() == QProcess::NotRunning; }, kPeerMs);
        std::vector<std::string> bodies;
        for (const auto& line : output_.lines())
            if (line.contains("body")) bodies.push_back(line.get("body").str());
        return bodies;
    }
    std::string errors() { return process_.readAllStandardError().toStdString(); }

  private:
    QProcess process_;
    testsupport::JsonLines output_{process_};
};

class StandardClientScenario : public e2e::AppTest {};

TEST_F(StandardClientScenario, PlainMessagesShowTheirWritersAndEveryClassMemberCanBeAnswered) {
    ASSERT_TRUE(useChat());
    const auto* server = chatServer();
    // Members of the class who had no chat account before every member got one.
    const std::map<std::string, std::string> writers = {{"zel1102", "李思琪爸爸"}, {"zel1107", "陈梓萱妈妈"}};
    std::map<std::string, std::unique_ptr<StandardPeer>> peers;

    testsupport::PrivateSessionBus bus;
    ASSERT_FALSE(bus.address().empty()) << bus.problem();
    testsupport::NotificationListener desktop(bus.address());
    ASSERT_TRUE(desktop.listening());

    const e2e::AppRun run = runApp(
        signInLines() + "idle\nwaitgone text=登录成功\ntap text=消息\nidle\ndeactivate\n",
        {.timeoutMs = 180000,
         .environment = {{"DBUS_SESSION_BUS_ADDRESS", bus.address()}},
         .whileRunning = [&](QProcess& app) {
             ASSERT_TRUE(waitForChat(app)) << "the app's chat did not connect";
             for (const auto& [account, name] : writers) {
                 peers[account] = std::make_unique<StandardPeer>(*server, account);
                 ASSERT_TRUE(peers[account]->waitUntilSent()) << account << ": " << peers[account]->errors();
             }
             EXPECT_TRUE(desktop.waitForBanners(writers.size(), 60000));
             app.write("activate\n");
             std::string lines =
                 "waitunread 2\nwaitfor text=hello from a standard client#2\ndump 1-arrived.json\nscreenshot "
                 "1-arrived.png\n"
                 "tap tag=2\nidle\ndump 2-contacts.json\nscreenshot 2-contacts.png\n";
             for (const auto& [account, name] : writers) {
                 lines += "tap text=" + name + "\nidle\nwaitfor placeholder=输入新消息\ndump 3-" + account +
                          ".json\ntype placeholder=输入新消息 你好，" + name +
                          "\nkey return\nidle\nwaitfor text=你好，" + name + "\nscreenshot 4-" + account +
                          ".png\ntap image=nav_back\nidle\n";
             }
             app.write(QByteArray::fromStdString(lines));
             app.waitForBytesWritten(30000);
         }});
    ASSERT_TRUE(run.succeeded()) << run.describe();

    // A banner for each, named as the directory names the writer.
    std::map<std::string, std::string> banners;
    for (const auto& banner : desktop.banners()) banners[banner.summary] = banner.body;
    for (const auto& [account, name] : writers)
        EXPECT_EQ(banners[name], "hello from a standard client") << name;
    EXPECT_EQ(desktop.banners().size(), writers.size());

    // The rows came while the list showed, each under the writer's name.
    const e2e::AppDump& arrived = run.dump("1-arrived.json");
    for (const auto& [account, name] : writers) {
        EXPECT_FALSE(arrived.withText(name).empty()) << name << " is not named in the list";
    }
    EXPECT_EQ(arrived.withText("hello from a standard client").size(), writers.size());
    const e2e::AppDump& contacts = run.dump("2-contacts.json");
    for (const auto& [account, name] : writers) EXPECT_FALSE(contacts.withText(name).empty()) << name;
    for (const auto& [account, name] : writers) {
        EXPECT_EQ(run.dump("3-" + account + ".json").navigationTitle(), name);
        const auto got = peers.at(account)->received();
        EXPECT_EQ(got, std::vector<std::string>{"你好，" + name})
            << account << ": " << peers.at(account)->errors();
    }
}

}  // namespace
