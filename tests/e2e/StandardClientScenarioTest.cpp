// Class-101 parents who use a standard XMPP client (slixmpp, as Dino or Profanity would) write to
// the first parent while her conversation list shows in a window she is not looking at: each
// first plain message comes in as a row under the writer's name from the class's directory,
// without a tab switch, and as a desktop banner (on a session bus of the test's own). She then
// writes back to each from the contacts page, and each standard client receives her answer.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/e2e/AppTest.h"
#include "tests/e2e/ChatServerProcess.h"
#include "tests/platform/chat/StandardPeer.h"
#include "tests/support/EventLoop.h"
#include "tests/support/JsonLines.h"
#include "tests/support/dbus/NotificationListener.h"
#include "tests/support/dbus/PrivateSessionBus.h"

namespace {

constexpr int kWritingPeerMs = 60000;

// A standard client logged in as a parent's chat account: it writes one plain text to the first
// parent and waits for one answer, printing what it sent and received as JSON lines.
class WritingPeer {
  public:
    WritingPeer(const e2e::ChatServerProcess& server, const std::string& account) {
        process_.start(
            QStringLiteral(CHAT_PYTHON),
            {QStringLiteral(STANDARD_CLIENT), "--host", "127.0.0.1", "--port", QString::number(server.port()),
             "--domain", QString::fromStdString(server.domain()), "--account",
             QString::fromStdString(account), "--password", QString::fromStdString(server.password()),
             "--peer", "zel1001", "--cafile", QString::fromStdString(server.folder() + "/tls/server.crt"),
             "--expect", "1", "--timeout", "120"});
    }
    ~WritingPeer() {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }

    // Until its text has gone (false when it ended or the wait ran out first).
    bool waitUntilSent() {
        testsupport::waitUntil(
            [&] { return output_.withKey("sent") || process_.state() == QProcess::NotRunning; },
            kWritingPeerMs);
        return output_.withKey("sent") != nullptr;
    }
    // Until it ends by itself; what it received.
    std::vector<std::string> received() {
        testsupport::waitUntil([&] { return process_.state() == QProcess::NotRunning; }, kWritingPeerMs);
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

class StandardClientScenario : public e2e::AppTest {
  protected:
    // Runs the app signed in as the class-101 parent, her conversation list showing in a window
    // she is not looking at, banners going to the bus; `whileRunning` acts once her chat is
    // connected.
    e2e::AppRun runWithTheListBehind(const testsupport::PrivateSessionBus& bus,
                                     const std::function<void(QProcess&)>& whileRunning) {
        return runApp(signInLines() + "idle\nwaitgone text=登录成功\ntap text=消息\nidle\ndeactivate\n",
                      {.timeoutMs = 180000,
                       .environment = {{"DBUS_SESSION_BUS_ADDRESS", bus.address()}},
                       .whileRunning = [&](QProcess& app) {
                           ASSERT_TRUE(waitForChat(app)) << "the app's chat did not connect";
                           whileRunning(app);
                       }});
    }
};

TEST_F(StandardClientScenario, PlainMessagesShowTheirWritersAndEveryClassMemberCanBeAnswered) {
    ASSERT_TRUE(useChat());
    const auto* server = chatServer();
    // Members of the class who had no chat account before every member got one.
    const std::map<std::string, std::string> writers = {{"zel1102", "李思琪爸爸"}, {"zel1107", "陈梓萱妈妈"}};
    std::map<std::string, std::unique_ptr<WritingPeer>> peers;

    testsupport::PrivateSessionBus bus;
    ASSERT_FALSE(bus.address().empty()) << bus.problem();
    testsupport::NotificationListener desktop(bus.address());
    ASSERT_TRUE(desktop.listening());

    const e2e::AppRun run = runWithTheListBehind(bus, [&](QProcess& app) {
        for (const auto& [account, name] : writers) {
            peers[account] = std::make_unique<WritingPeer>(*server, account);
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
    });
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

// A message a peer writes whole: a body, a nickname (XEP-0172) and the app's own "nickName"
// field, each as the peer likes.
std::string namedMessage(const std::string& to, const std::string& type, const std::string& id,
                         const std::string& nick, const std::string& nickName) {
    return "<message to='" + to + "' type='" + type + "' id='" + id + "'><body>名字是谁的</body>" +
           "<nick xmlns='http://jabber.org/protocol/nick'>" + nick + "</nick>" +
           "<content xmlns='urn:parents:chat:0' kind='1'><ext><entry key='nickName' type='string'>" +
           nickName + "</entry></ext></content></message>";
}

core::Value sendRaw(const std::string& xml) {
    return core::Value::dictionary({{"do", "send"}, {"xml", xml}});
}

std::string repeated(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

// A class member calls himself the class teacher, in markup, in a single chat and in the class
// group; someone the directory does not know calls himself something long, in markup, turned
// round by direction controls. The list, the bubble and the banners name the member as the
// directory does, and the stranger by his own name cleaned and cut.
TEST_F(StandardClientScenario, TheDirectorysNameWinsOverTheOneAMessageGivesItsWriter) {
    ASSERT_TRUE(useChat());
    const auto* server = chatServer();
    const std::string domain = server->domain();
    // An account of the chat server that no user of the application server has.
    QProcess account;
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.insert("CHAT_PASSWORD", QString::fromStdString(server->password()));
    account.setProcessEnvironment(environment);
    account.start(QString::fromStdString(e2e::ChatServerProcess::scriptsDir() + "/prosody-start"),
                  {QString::fromStdString(server->folder()), "zel7777"});
    ASSERT_TRUE(account.waitForFinished(120000) && account.exitCode() == 0)
        << account.readAllStandardError().toStdString();

    testsupport::PrivateSessionBus bus;
    ASSERT_FALSE(bus.address().empty()) << bus.problem();
    testsupport::NotificationListener desktop(bus.address());
    ASSERT_TRUE(desktop.listening());

    const chattest::StandardPeer::Server chat{server->port(), domain, server->password(),
                                              server->folder() + "/tls/server.crt"};
    const std::string forged = "&lt;b&gt;刘老师&lt;/b&gt;&lt;a href=&apos;http://x&apos;&gt;班主任&lt;/a&gt;";
    const std::string strangersName = "\u202E&lt;i&gt;王" + repeated("长", 60) + "\u2066";
    std::unique_ptr<chattest::StandardPeer> member, stranger;
    const e2e::AppRun run = runWithTheListBehind(bus, [&](QProcess& app) {
        member = std::make_unique<chattest::StandardPeer>(chat, "zel1102");
        ASSERT_TRUE(member->ready()) << member->transcript();
        const std::string room = "g101@conference." + domain;
        member->command(core::Value::dictionary({{"do", "join"}, {"room", room}, {"nick", "zel1102"}}));
        ASSERT_TRUE(member->waitFor(chattest::event("presence", "from", room + "/zel1102"), 60000))
            << member->transcript();
        member->command(sendRaw(namedMessage("zel1001@" + domain, "chat", "forged-1", forged, forged)));
        member->command(sendRaw(namedMessage(room, "groupchat", "forged-2", forged, forged)));
        stranger = std::make_unique<chattest::StandardPeer>(chat, "zel7777");
        ASSERT_TRUE(stranger->ready()) << stranger->transcript();
        stranger->command(
            sendRaw(namedMessage("zel1001@" + domain, "chat", "stranger-1", strangersName, "")));
        EXPECT_TRUE(desktop.waitForBanners(3, 60000));
        app.write(
            "activate\n"
            "waitunread 3\nwaitfor text=李思琪爸爸\nidle\ndump 1-list.json\nscreenshot 1-list.png\n"
            "tap text=三年级二班家长群\nidle\nwaitfor text=李思琪爸爸\ndump 2-group.json\nscreenshot "
            "2-group.png\n");
        app.waitForBytesWritten(30000);
    });
    ASSERT_TRUE(run.succeeded()) << run.describe();

    const std::string strangerShown = "<i>王" + repeated("长", 28);
    std::vector<std::string> titles;
    for (const auto& banner : desktop.banners()) titles.push_back(banner.summary);
    ASSERT_EQ(titles.size(), 3u);
    EXPECT_EQ(std::count_if(titles.begin(), titles.end(),
                            [](const std::string& title) { return title.rfind("李思琪爸爸", 0) == 0; }),
              2)
        << "the single chat's and the group's";
    EXPECT_EQ(std::count(titles.begin(), titles.end(), "&lt;i&gt;王" + repeated("长", 28)), 1)
        << "the stranger's own name, cleaned, cut and escaped";

    auto noForgery = [&](const e2e::AppDump& dump, const std::string& what) {
        for (const auto& text : dump.texts()) {
            EXPECT_EQ(text.find("<b>"), std::string::npos) << what << ": " << text;
            EXPECT_EQ(text.find("\u202E"), std::string::npos) << what << ": " << text;
        }
    };
    const e2e::AppDump& list = run.dump("1-list.json");
    EXPECT_FALSE(list.withText("李思琪爸爸").empty()) << "the member's row";
    EXPECT_FALSE(list.withText(strangerShown).empty()) << "the stranger's row";
    noForgery(list, "list");
    const e2e::AppDump& group = run.dump("2-group.json");
    EXPECT_FALSE(group.withText("李思琪爸爸").empty()) << "above the member's bubble";
    noForgery(group, "group");
}

}  // namespace
