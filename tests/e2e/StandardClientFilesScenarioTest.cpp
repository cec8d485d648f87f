// Class-101 parents on a standard XMPP client (slixmpp, as Dino would) with the first parent: a
// file they upload and send by its address shows as a row with its name and size, is named in
// the conversation list and opens in the app's PDF viewer; her reading tells them so once, with
// one "displayed" marker for the newest message, and only while her window is the active one;
// what came while she was away is acknowledged once with one "received" marker.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <memory>
#include <string>

#include "tests/e2e/AppTest.h"
#include "tests/e2e/ChatServerProcess.h"
#include "tests/e2e/E2ePaths.h"
#include "tests/platform/chat/StandardPeer.h"

namespace {

using chattest::event;
using chattest::StandardPeer;

// Limit for a single wait on the peer. A wait ends as soon as its event comes, so only a failing
// test spends the whole minute; it stays well below the 180 seconds that each app run gets.
constexpr int kPeerMs = 60000;

// Two clients meet at one chat server: the app, driven by automation lines, and a StandardPeer,
// driven by commands. The tests join them in whileRunning, which is called while the app runs and
// can write further lines to its input. What the peer received tells what the app sent, and the
// dumps tell what the app showed.
class StandardClientFilesScenario : public e2e::AppTest {
  protected:
    // The chat server is looked up with the password and domain of the example configuration,
    // localhost when it names no domain, so that the peers log in where the app does.
    void SetUp() override {
        ASSERT_TRUE(useChat());
        const core::Value config = exampleConfig();
        std::string error;
        server_ = e2e::ChatServerProcess::shared(config["chatPassword"].str(),
                                                 config["chatDomain"].toString("localhost"), &error);
        ASSERT_NE(server_, nullptr) << error;
    }

    // A standard client logged in as a class member's chat account.
    std::unique_ptr<StandardPeer> peer(const std::string& account) const {
        StandardPeer::Server where{server_->port(), server_->domain(), server_->password(),
                                   server_->folder() + "/tls/server.crt"};
        // Failures here are EXPECTs, since an ASSERT cannot be used in a function that returns a
        // value. The client is therefore returned even when its login failed, and the transcript
        // in the message shows how far it got.
        auto client = std::make_unique<StandardPeer>(where, account);
        EXPECT_TRUE(client->ready()) << client->transcript();
        // Online, so that what the app sends back to the account (receipts, markers) reaches it.
        client->command(command({{"do", "presence"}}));
        EXPECT_TRUE(client->waitFor(event("done", "do", "presence"), kPeerMs)) << client->transcript();
        return client;
    }
    // The address the peers write to. It has to be the account of the parent whom signInLines()
    // signs in, or the app would never get the messages.
    std::string parent() const { return "zel1001@" + server_->domain(); }

    static core::Value command(std::initializer_list<std::pair<std::string, core::Value>> fields) {
        return core::Value::dictionary(fields);
    }
    // A text that asks for a receipt and for markers, waited for until the app has it.
    static bool sendMarkable(StandardPeer& peer, const std::string& to, const std::string& id) {
        peer.command(command({{"do", "send"},
                              {"to", to},
                              {"id", id},
                              {"body", "消息 " + id},
                              {"receipt", true},
                              {"markable", true}}));
        return peer.waitFor(event("receipt", "id", id), kPeerMs).has_value();
    }
    // A text the app answers at once: every marker it sent before has come by then.
    static bool roundTrip(StandardPeer& peer, const std::string& to, const std::string& id) {
        peer.command(command({{"do", "send"}, {"to", to}, {"id", id}, {"body", "好的"}, {"receipt", true}}));
        return peer.waitFor(event("receipt", "id", id), kPeerMs).has_value();
    }
    // Counts what has arrived so far and does not wait. A count taken right after roundTrip() is
    // final for what the app sent before it answered.
    static std::size_t markers(const StandardPeer& peer, const std::string& name) {
        return peer.all(event("marker", "name", name)).size();
    }
    // The automation line that opens the conversation with a chat account.
    static std::string openConversation(const std::string& account) {
        return "push ChatViewController {\"chatter\":\"" + account + "\",\"title\":\"" + account + "\"}\n";
    }

    const e2e::ChatServerProcess* server_ = nullptr;
};

// The first script only goes as far as the message list. The peer then uploads the file and sends
// its address, and the lines written afterwards follow the message from the list to the
// conversation and on to the viewer.
TEST_F(StandardClientFilesScenario, AFileSentByItsAddressShowsItsNameAndSizeAndOpensInThePdfViewer) {
    QTemporaryDir files;
    // The copy gets another name than the sample file, and it is this name, notice.pdf, that the
    // list and the bubble must show.
    const QString pdf = files.filePath("notice.pdf");
    ASSERT_TRUE(QFile::copy(QString::fromStdString(e2e::E2ePaths::sourceDir() +
                                                   "/resources/sample-data/files/midterm-schedule.pdf"),
                            pdf));
    // Declared outside the lambda, so the peer stays logged in after whileRunning has returned and
    // the app works through the remaining lines.
    std::unique_ptr<StandardPeer> member;
    const e2e::AppRun run = runApp(
        signInLines() + "idle\nwait 2100\ntap text=消息\nidle\n",
        {.timeoutMs = 180000, .whileRunning = [&](QProcess& app) {
             // An ASSERT in this lambda leaves the lambda only, not the test; the run still ends
             // and is judged by succeeded() below. Waiting for the chat first means the file
             // message arrives while the app is online.
             ASSERT_TRUE(waitForChat(app)) << "the app's chat did not connect";
             member = peer("zel1112");
             member->command(command({{"do", "upload"}, {"path", pdf.toStdString()}}));
             // The upload answers with the address to fetch the file from, under "get". It is sent
             // both as the body and as out-of-band data, the usual way for XMPP clients to mark a
             // link as a file.
             auto slot = member->waitFor(event("uploaded"), kPeerMs);
             ASSERT_TRUE(slot) << member->transcript();
             const std::string url = slot->get("get").str();
             member->command(command(
                 {{"do", "send"}, {"to", parent()}, {"id", "notice-1"}, {"body", url}, {"oob", url}}));
             ASSERT_TRUE(member->waitFor(event("done", "do", "send"), kPeerMs)) << member->transcript();
             app.write(
                 "waitfor text=[文件] notice.pdf\nidle\nwait 500\ndump 1-list.json\nscreenshot 1-list.png\n"
                 "tap text=[文件] notice.pdf\nidle\nwaitfor text=120.2 KB\nwait 500\ndump 2-chat.json\n"
                 "screenshot 2-chat.png\ntap class=EMChatFileBubbleView\nidle\nwaitfor class=PdfView\n"
                 "idle\nwait 1000\ndump 3-viewer.json\nscreenshot 3-viewer.png\n");
             // write() only fills a buffer; this hands the lines to the app before the lambda
             // ends.
             app.waitForBytesWritten(30000);
         }});
    ASSERT_TRUE(run.succeeded()) << run.describe();

    EXPECT_FALSE(run.dump("1-list.json").withText("[文件] notice.pdf").empty()) << "the list names the file";
    const e2e::AppDump& chat = run.dump("2-chat.json");
    ASSERT_EQ(chat.ofClass("EMChatFileBubbleView").size(), 1u);
    // A dump of the bubble alone, so the name and size must stand inside it and not elsewhere on
    // the screen. The size is 123,064 / 1024 = 120.18, shown as 120.2 KB.
    const e2e::AppDump bubble(chat.ofClass("EMChatFileBubbleView")[0]);
    EXPECT_FALSE(bubble.withText("notice.pdf").empty());
    EXPECT_FALSE(bubble.withText("120.2 KB").empty()) << "123,064 bytes";
    EXPECT_FALSE(run.dump("3-viewer.json").ofClass("PdfView").empty()) << "the PDF viewer shows it";
}

// The conversation is opened before the window is deactivated and before the messages come. They
// thus land in an open conversation, and the inactive window is the one thing left to hold the
// marker back.
TEST_F(StandardClientFilesScenario, ReadingTellsTheSenderOnceAndOnlyInTheActiveWindow) {
    std::unique_ptr<StandardPeer> member;
    // Filled at set moments inside the lambda and compared after the run, when the moment itself
    // can no longer be observed.
    std::size_t displayedWhileAway = 0;
    std::size_t displayedWhileActive = 0;
    std::string displayedId;
    const e2e::AppRun run = runApp(
        signInLines() + "idle\nwait 2100\n" + openConversation("zel1113") + "idle\nwait 500\ndeactivate\n",
        {.timeoutMs = 180000, .whileRunning = [&](QProcess& app) {
             ASSERT_TRUE(waitForChat(app)) << "the app's chat did not connect";
             member = peer("zel1113");
             // Each message waits for its receipt before the next is sent, so they arrive in order
             // and live-3 is the newest.
             for (const char* id : {"live-1", "live-2", "live-3"})
                 ASSERT_TRUE(sendMarkable(*member, parent(), id)) << member->transcript();
             app.write("waitfor text=消息 live-3\nidle\ndump 1-away.json\nscreenshot 1-away.png\n");
             app.waitForBytesWritten(30000);
             ASSERT_TRUE(waitForChat(app));
             // Makes the zero below firm: a marker for live-1 to live-3 sent before the ping was
             // answered would have been counted, not missed for being late.
             ASSERT_TRUE(roundTrip(*member, parent(), "ping-1")) << member->transcript();
             displayedWhileAway = markers(*member, "displayed");

             app.write("activate\nidle\n");
             auto marker = member->waitFor(event("marker", "name", "displayed"), kPeerMs);
             ASSERT_TRUE(marker) << member->transcript();
             displayedId = marker->get("id").str();
             // The marker carries the hint that servers should not store it.
             EXPECT_TRUE(marker->get("nostore").toBool());
             // The wait above ends at the first marker. This second exchange gives further ones
             // time to arrive, so that one marker per message would show as 3 and not as 1.
             ASSERT_TRUE(roundTrip(*member, parent(), "ping-2")) << member->transcript();
             ASSERT_TRUE(waitForChat(app));
             displayedWhileActive = markers(*member, "displayed");
             app.write("dump 2-seen.json\nscreenshot 2-seen.png\n");
             app.waitForBytesWritten(30000);
         }});
    ASSERT_TRUE(run.succeeded()) << run.describe();
    EXPECT_EQ(displayedWhileAway, 0u) << "nothing while the window is not the active one";
    EXPECT_EQ(displayedId, "live-3") << "the newest that asked for markers (the ping asked for none)";
    EXPECT_EQ(displayedWhileActive, 1u) << "one marker, not one a message";
}

TEST_F(StandardClientFilesScenario, WhatCameWhileAwayIsAcknowledgedOnceAndSeenOnceWhenOpened) {
    // Each test uses a peer account of its own, zel1112, zel1113 and zel1114, because the count of
    // markers is kept per peer and the chat server is shared. This peer logs in before runApp, so
    // its messages are sent while the app is not yet running.
    auto member = peer("zel1114");
    std::string last;
    for (int i = 1; i <= 10; ++i) {
        last = "away-" + std::to_string(i);
        member->command(command({{"do", "send"},
                                 {"to", parent()},
                                 {"id", last},
                                 {"body", "消息 " + last},
                                 {"receipt", true},
                                 {"markable", true}}));
    }
    // Its own archive holds them once the server has taken them.
    member->command(command({{"do", "mamquery"}}));
    // Without this wait the app could start while messages were still on their way and receive
    // some of them live, with a receipt for each, which the last loop forbids.
    ASSERT_TRUE(member->waitFor(event("mamquery"), kPeerMs)) << member->transcript();

    std::size_t receivedAfterCatchUp = 0;
    std::size_t displayedBeforeOpening = 0;
    const e2e::AppRun run = runApp(
        signInLines() + "idle\nwait 2100\n",
        {.timeoutMs = 180000, .whileRunning = [&](QProcess& app) {
             ASSERT_TRUE(waitForChat(app)) << "the app's chat did not connect";
             // Catching up is answered with a marker for the newest message, away-10, which stands
             // for the nine before it as well.
             auto received = member->waitFor(event("marker", "name", "received"), kPeerMs);
             ASSERT_TRUE(received) << member->transcript();
             EXPECT_EQ(received->get("id").str(), last) << "for the newest";
             EXPECT_TRUE(received->get("nostore").toBool());
             // Read before the line that opens the conversation is written, so a marker counted
             // here would have been sent without the parent looking.
             displayedBeforeOpening = markers(*member, "displayed");

             app.write(
                 QByteArray::fromStdString(openConversation("zel1114") +
                                           "idle\nwait 500\ndump 1-opened.json\nscreenshot 1-opened.png\n"));
             auto displayed = member->waitFor(event("marker", "name", "displayed"), kPeerMs);
             ASSERT_TRUE(displayed) << member->transcript();
             EXPECT_EQ(displayed->get("id").str(), last);
             // Lets late markers arrive before both counts are taken: ten messages must have led
             // to one received and one displayed marker, not to ten of either.
             ASSERT_TRUE(roundTrip(*member, parent(), "ping")) << member->transcript();
             receivedAfterCatchUp = markers(*member, "received");
             EXPECT_EQ(markers(*member, "displayed"), 1u);
         }});
    ASSERT_TRUE(run.succeeded()) << run.describe();
    EXPECT_EQ(receivedAfterCatchUp, 1u) << "one for the ten";
    EXPECT_EQ(displayedBeforeOpening, 0u);
    // All ten asked for a receipt, yet none may have one, while the ping that reached the running
    // app did get its own. That difference shows that the ten came from the archive.
    for (int i = 1; i <= 10; ++i) {
        const std::string id = "away-" + std::to_string(i);
        EXPECT_TRUE(member->all(event("receipt", "id", id)).empty()) << id << ": read from the archive";
    }
    EXPECT_FALSE(run.dump("1-opened.json").withText("消息 " + last).empty());
}

}  // namespace
