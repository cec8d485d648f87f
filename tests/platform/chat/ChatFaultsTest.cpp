// The XMPP service when things go wrong between it and the server, through a loopback proxy
// the test controls, and against a peer that sends what no honest client would.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "platform/chat/XmppChatService.h"
#include "platform/chat/XmppClient.h"
#include "platform/chat/XmppMessageCodec.h"
#include "tests/platform/chat/LoopbackProxy.h"
#include "tests/platform/chat/MessagingBackends.h"
#include "tests/support/EventLoop.h"

namespace {

using chat::ChatError;
using chat::DeliveryState;
using chat::Message;
using chat::MessageBody;
using chat::XmlElement;
using chattest::Device;
using chattest::PrivateProsody;

class ChatFaultsTest : public testing::Test {
  protected:
    void SetUp() override {
        server_ = PrivateProsody::shared();
        ASSERT_NE(server_, nullptr);
    }

    // An installation whose connection goes through the proxy.
    std::unique_ptr<Device> deviceThrough(chattest::LoopbackProxy& proxy, const std::string& account,
                                          bool encrypted = true) {
        struct Proxied {
            int port;
            bool encrypted;
            std::unique_ptr<chat::StoredChatService> make() {
                return std::make_unique<chat::XmppChatService>();
            }
            chat::ChatServerConfig config() {
                auto config = PrivateProsody::shared()->config();
                config.port = port;
                if (!encrypted) config.tls = chat::ChatServerConfig::Tls::Disabled;
                return config;
            }
        } backend{proxy.port(), encrypted};
        return chattest::makeDevice(backend, account);
    }
    std::unique_ptr<Device> device(const std::string& account) {
        chattest::XmppBackend backend;
        return chattest::makeDevice(backend, account);
    }
    static int timesArrived(const Device& d, const std::string& id) {
        auto all = d.log->arrivals();
        return static_cast<int>(
            std::count_if(all.begin(), all.end(), [&](const Message& m) { return m.messageId == id; }));
    }
    static bool connected(const Device& d) {
        return d.service->connectionState() == chat::ConnectionState::Connected;
    }

    PrivateProsody* server_ = nullptr;
};

// A restarted server, and the reconnections, logins and catch-ups after it, are slow on a
// loaded machine: what follows a restart is given a minute.
constexpr int kAfterRestartMs = 60000;

struct InFlight {
    const char* name;
    bool heldOnTheWayUp;  // true: the server never got them; false: it did, its answers were lost
    bool serverRestarts;  // the session cannot be resumed: a new one sends everything unconfirmed
};

TEST_F(ChatFaultsTest, ThreeMessagesInFlightWhenTheConnectionIsCutAreDeliveredOnce) {
    const InFlight cases[] = {{"lost on the way to the server", true, false},
                              {"answers lost on the way back", false, false},
                              {"answers lost and the server restarted", false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        chattest::LoopbackProxy proxy(server_->port());
        auto alice = deviceThrough(proxy, PrivateProsody::freshAccount());
        auto bob = device(PrivateProsody::freshAccount());
        if (c.heldOnTheWayUp) {
            proxy.setHoldUpstream(true);
        } else {
            proxy.setHoldDownstream(true);
        }
        std::vector<std::string> ids;
        for (int i = 1; i <= 3; ++i) {
            ids.push_back(alice->service
                              ->sendMessage(bob->account, false,
                                            MessageBody::makeText("in flight " + std::to_string(i)), {})
                              .messageId);
        }
        if (c.heldOnTheWayUp) {
            ASSERT_TRUE(testsupport::waitUntil([&] { return proxy.heldUpstream() > 0; }));
        } else {
            for (const auto& id : ids) ASSERT_TRUE(chattest::waitForArrival(*bob->log, id));
            ASSERT_TRUE(testsupport::waitUntil([&] { return proxy.heldDownstream() > 0; }));
        }
        const int catchUps = alice->log->catchUpsStarted;
        proxy.cut();
        proxy.setHoldUpstream(false);
        proxy.setHoldDownstream(false);
        if (c.serverRestarts) {
            server_->stop();
            ASSERT_TRUE(server_->start());
        }

        for (const auto& id : ids) {
            auto result = chattest::waitForSendResult(*alice->log, id, kAfterRestartMs);
            ASSERT_TRUE(result) << "neither delivered nor failed";
            EXPECT_FALSE(result->error) << result->error->description;
            EXPECT_EQ(timesArrived(*bob, id), 1);
        }
        EXPECT_GE(proxy.accepted(), 2) << "it came back through a new connection";
        if (c.serverRestarts) {
            EXPECT_GT(alice->log->catchUpsStarted, catchUps) << "a new session catches up";
        } else {
            EXPECT_EQ(alice->log->catchUpsStarted, catchUps)
                << "the session was resumed, nothing to catch up";
        }
        EXPECT_EQ(bob->service->loadMessages(alice->account, 10, 1LL << 60).size(), 3u);
    }
}

TEST_F(ChatFaultsTest, MessageThatNeverReachedTheServerFailsWhenTheSessionEnds) {
    chattest::LoopbackProxy proxy(server_->port());
    auto alice = deviceThrough(proxy, PrivateProsody::freshAccount());
    proxy.setRefusing(true);
    proxy.cut();
    ASSERT_TRUE(testsupport::waitUntil([&] { return !connected(*alice); }));
    auto waiting = alice->service->sendMessage("zel1", false, MessageBody::makeText("nobody hears"), {});
    EXPECT_EQ(waiting.deliveryState, DeliveryState::Pending) << "kept while there is no connection";
    ASSERT_FALSE(chattest::logoffAndWait(*alice->service));
    auto result = chattest::waitForSendResult(*alice->log, waiting.messageId);
    ASSERT_TRUE(result);
    ASSERT_TRUE(result->error);
    EXPECT_EQ(result->error->code, ChatError::MessageRefused);
}

TEST_F(ChatFaultsTest, ServerRestartIsCaughtUpFromTheArchiveWithoutRepeatsOrGaps) {
    chattest::LoopbackProxy bobsWay(server_->port());
    auto alice = device(PrivateProsody::freshAccount());
    auto bob = deviceThrough(bobsWay, PrivateProsody::freshAccount());
    std::vector<std::string> before, after;
    for (int i = 0; i < 3; ++i) {
        before.push_back(
            alice->service
                ->sendMessage(bob->account, false, MessageBody::makeText("before " + std::to_string(i)), {})
                .messageId);
    }
    for (const auto& id : before) ASSERT_TRUE(chattest::waitForArrival(*bob->log, id));

    // The server goes down and comes back; Bob stays away a little longer.
    bobsWay.setRefusing(true);
    bobsWay.cut();
    server_->stop();
    ASSERT_TRUE(server_->start());
    ASSERT_TRUE(testsupport::waitUntil([&] { return !connected(*alice); }, kAfterRestartMs));
    ASSERT_TRUE(testsupport::waitUntil([&] { return connected(*alice); }, kAfterRestartMs));
    for (int i = 0; i < 3; ++i) {
        after.push_back(
            alice->service
                ->sendMessage(bob->account, false, MessageBody::makeText("after " + std::to_string(i)), {})
                .messageId);
    }
    ASSERT_TRUE(testsupport::waitUntil([&] {
        return alice->service->messageWithId(after.back())->deliveryState == DeliveryState::Sending;
    }));
    int catchUps = bob->log->catchUpsFinished;
    bobsWay.setRefusing(false);
    ASSERT_TRUE(testsupport::waitUntil(
        [&] { return bob->log->catchUpsFinished > catchUps && connected(*bob); }, kAfterRestartMs));

    for (const auto& id : after) {
        ASSERT_TRUE(chattest::waitForArrival(*bob->log, id, kAfterRestartMs)) << "a gap";
        EXPECT_EQ(timesArrived(*bob, id), 1);
    }
    for (const auto& id : before) EXPECT_EQ(timesArrived(*bob, id), 1) << "a repeat";
    EXPECT_EQ(bob->service->loadMessages(alice->account, 20, 1LL << 60).size(), 6u);
    for (const auto& id : after) EXPECT_TRUE(chattest::waitForSendResult(*alice->log, id, kAfterRestartMs));
}

// A client of the server that writes whatever stanzas a test gives it.
class RawClient {
  public:
    RawClient(const chat::ChatServerConfig& config, const std::string& account) {
        chat::XmppClient::Handlers handlers;
        handlers.ready = [this](const std::string&, bool) { ready_ = true; };
        handlers.closed = [this](const ChatError&, bool) { closed_ = true; };
        auto c = config;
        c.resource = "raw";
        client_ = std::make_unique<chat::XmppClient>(c, handlers);
        client_->start(account, PrivateProsody::kPassword);
        EXPECT_TRUE(testsupport::waitUntil([&] { return ready_; }, 15000));
    }
    void send(const XmlElement& stanza) { client_->send(stanza); }
    bool closed() const { return closed_; }

  private:
    std::unique_ptr<chat::XmppClient> client_;
    bool ready_ = false, closed_ = false;
};

XmlElement message(const std::string& to, const std::string& id, const std::string& inner = "") {
    XmlElement m("message", chat::XmppClient::kClientNs);
    m.setAttribute("to", to + "@localhost").setAttribute("type", "chat").setAttribute("id", id);
    if (!inner.empty()) m.addChild(XmlElement("body", chat::XmppClient::kClientNs)).setText(inner);
    return m;
}

XmlElement& content(XmlElement& m, const std::string& kind) {
    auto& c = m.addChild(XmlElement("content", chat::XmppMessageCodec::kAppNs));
    c.setAttribute("kind", kind);
    return c;
}

TEST_F(ChatFaultsTest, HostilePeersMessagesAreStoredOrDroppedWithoutHarm) {
    auto alice = device(PrivateProsody::freshAccount());
    auto bob = device(PrivateProsody::freshAccount());
    const auto malloryAccount = PrivateProsody::freshAccount();
    RawClient mallory(server_->config(), malloryAccount);

    auto unknownKind = message(bob->account, "h-kind", "?");
    content(unknownKind, "99");
    auto noFields = message(bob->account, "h-empty");
    content(noFields, "2");
    auto badUrls = message(bob->account, "h-url", "javascript:alert(1)");
    content(badUrls, "6")
        .addChild(XmlElement("file", chat::XmppMessageCodec::kAppNs))
        .setAttribute("url", "file:///etc/passwd");
    badUrls.addChild(XmlElement("x", chat::XmppMessageCodec::kOobNs))
        .addChild(XmlElement("url", chat::XmppMessageCodec::kOobNs))
        .setText("javascript:alert(1)");
    // As if Bob had sent it from another device, or read it from his archive: not Mallory's to say.
    auto forgedCarbon = message(bob->account, "h-carbon");
    forgedCarbon.addChild(XmlElement("received", "urn:xmpp:carbons:2"))
        .addChild(XmlElement("forwarded", "urn:xmpp:forward:0"))
        .addChild(message(alice->account, "h-carbon-inner", "pretend"))
        .setAttribute("from", alice->account + "@localhost/x");
    auto forgedArchive = message(bob->account, "h-mam");
    forgedArchive.addChild(XmlElement("result", "urn:xmpp:mam:2"))
        .setAttribute("queryid", "mam1")
        .setAttribute("id", "fake")
        .addChild(XmlElement("forwarded", "urn:xmpp:forward:0"))
        .addChild(message(bob->account, "h-mam-inner", "pretend"))
        .setAttribute("from", alice->account + "@localhost/x");
    // A receipt for a message of Alice's to someone else.
    auto toDave =
        alice->service->sendMessage(PrivateProsody::freshAccount(), false, MessageBody::makeText("hi"), {});
    auto forgedReceipt = message(alice->account, "h-receipt");
    forgedReceipt.addChild(XmlElement("received", chat::XmppMessageCodec::kReceiptsNs))
        .setAttribute("id", toDave.messageId);

    for (const auto* stanza :
         {&unknownKind, &noFields, &badUrls, &forgedCarbon, &forgedArchive, &forgedReceipt})
        mallory.send(*stanza);
    mallory.send(message(bob->account, "h-last", "the last one"));
    ASSERT_TRUE(chattest::waitForArrival(*bob->log, "h-last"));

    auto kind = bob->service->messageWithId("h-kind");
    ASSERT_TRUE(kind) << "an unknown kind is kept, without a bubble";
    EXPECT_EQ(kind->kind(), chat::BodyKind::None);
    auto empty = bob->service->messageWithId("h-empty");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->kind(), chat::BodyKind::Image);
    EXPECT_NE(empty->bodies[0].thumbnailDownloadState, chat::DownloadState::Downloading)
        << "nothing to fetch";
    auto url = bob->service->messageWithId("h-url");
    ASSERT_TRUE(url);
    EXPECT_TRUE(url->bodies[0].remotePath.empty()) << "a bad address is not kept";
    auto [fetched, error] = chattest::fetchAndWait(*bob->service, "h-url");
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, ChatError::TransferFailed);
    EXPECT_FALSE(bob->service->messageWithId("h-carbon-inner")) << "a forged carbon is dropped";
    EXPECT_FALSE(bob->service->messageWithId("h-mam-inner")) << "a forged archive result is dropped";
    EXPECT_EQ(alice->service->messageWithId(toDave.messageId)->deliveryState, DeliveryState::Sending)
        << "a receipt from the wrong peer changes nothing";

    // A 1 MB body: the server will not pass it on and ends Mallory's stream instead.
    mallory.send(message(bob->account, "h-huge", std::string(1 << 20, 'x')));
    ASSERT_TRUE(testsupport::waitUntil([&] { return mallory.closed(); }, 15000));
    EXPECT_TRUE(connected(*bob));
    auto later = alice->service->sendMessage(bob->account, false, MessageBody::makeText("still there?"), {});
    EXPECT_TRUE(chattest::waitForArrival(*bob->log, later.messageId));
    EXPECT_FALSE(bob->service->messageWithId("h-huge"));
}

TEST_F(ChatFaultsTest, OversizedStanzaOnTheWireEndsTheStreamAndTheSessionGoesOn) {
    chattest::LoopbackProxy proxy(server_->port());
    auto alice = device(PrivateProsody::freshAccount());
    // A plain loopback connection, so the proxy can write into it.
    auto bob = deviceThrough(proxy, PrivateProsody::freshAccount(), false);
    auto first = alice->service->sendMessage(bob->account, false, MessageBody::makeText("first"), {});
    ASSERT_TRUE(chattest::waitForArrival(*bob->log, first.messageId));

    proxy.injectDownstream(QByteArray::fromStdString(
        "<message from='" + alice->account + "@localhost/x' to='" + bob->account +
        "@localhost' type='chat' id='huge'><body>" + std::string(1 << 20, 'x') + "</body></message>"));
    ASSERT_TRUE(testsupport::waitUntil([&] { return proxy.accepted() >= 2 && connected(*bob); }, 15000))
        << "the stream ended and a new connection took over";
    EXPECT_FALSE(bob->service->messageWithId("huge"));
    auto second = alice->service->sendMessage(bob->account, false, MessageBody::makeText("second"), {});
    EXPECT_TRUE(chattest::waitForArrival(*bob->log, second.messageId));
    EXPECT_TRUE(bob->service->isLoggedIn());
}

}  // namespace
