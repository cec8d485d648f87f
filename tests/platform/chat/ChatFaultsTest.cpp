// The XMPP service when things go wrong between it and the server, through a loopback proxy
// the test controls, and against a peer that sends what no honest client would.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>

#include "platform/chat/XmppChatService.h"
#include "platform/chat/XmppClient.h"
#include "platform/chat/XmppMessageCodec.h"
#include "platform/core/Log.h"
#include "tests/platform/chat/LoopbackProxy.h"
#include "tests/platform/chat/MessagingBackends.h"
#include "tests/platform/chat/StandardPeer.h"
#include "tests/support/EventLoop.h"
#include "tests/support/SmallDisk.h"

namespace {

using chat::ChatError;
using chat::DeliveryState;
using chat::Message;
using chat::MessageBody;
using chat::XmlElement;
using chattest::Device;
using chattest::PrivateProsody;

// Gives each test the shared server and devices on accounts of their own. The server outlives a
// test, so one that stops it has to start it again for those that follow. Fresh accounts keep the
// counts of messages exact, since nothing from another test is in their archives.
class ChatFaultsTest : public testing::Test {
  protected:
    void SetUp() override {
        server_ = PrivateProsody::shared();
        ASSERT_NE(server_, nullptr);
    }

    // An installation whose connection goes through the proxy.
    std::unique_ptr<Device> deviceThrough(chattest::LoopbackProxy& proxy, const std::string& account,
                                          bool encrypted = true) {
        // The two calls makeDevice needs of a backend: make() for the service and config() for the
        // server to reach. A local type is enough, as the device is built before this function
        // returns.
        struct Proxied {
            int port;
            bool encrypted;
            std::unique_ptr<chat::StoredChatService> make() {
                return std::make_unique<chat::XmppChatService>();
            }
            chat::ChatServerConfig config() {
                // A copy of the server's own settings with the port replaced, so the client speaks
                // to the same server while its bytes pass through the proxy, where they can be
                // held, cut or added to.
                auto config = PrivateProsody::shared()->config();
                config.port = port;
                // For a test that writes into the stream: bytes put into an encrypted one would
                // not decrypt and would end the connection.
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
    // Counts what the observers were told, not what is stored, so a message announced twice gives
    // 2 even if the store kept one copy. The arrivals are taken once into a local, so begin and
    // end belong to the same list.
    static int timesArrived(const Device& d, const std::string& id) {
        auto all = d.log->arrivals();
        return static_cast<int>(
            std::count_if(all.begin(), all.end(), [&](const Message& m) { return m.messageId == id; }));
    }
    // Stricter than isLoggedIn(), which stays true while the service is trying to reconnect.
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
    bool serverRestarts;  // the session cannot be resumed: what went out in it fails
};

// Each case holds one direction, sends three messages, cuts the connection and lets the client
// come back. If the session can be resumed, the messages end as delivered without help. After a
// server restart they fail, and the test resends them. Either way Bob hears of each id once.
TEST_F(ChatFaultsTest, ThreeMessagesInFlightWhenTheConnectionIsCutAreDeliveredOnce) {
    const InFlight cases[] = {{"lost on the way to the server", true, false},
                              {"answers lost on the way back", false, false},
                              {"answers lost and the server restarted", false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        chattest::LoopbackProxy proxy(server_->port());
        auto alice = deviceThrough(proxy, PrivateProsody::freshAccount());
        auto bob = device(PrivateProsody::freshAccount());
        // The hold has to be in place before the sends; otherwise the messages or their answers
        // could slip through and nothing would be in flight at the cut.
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
            // Bob's copies prove that the server took all three, and the bytes held downstream
            // that something it said to Alice has not reached her.
            for (const auto& id : ids) ASSERT_TRUE(chattest::waitForArrival(*bob->log, id));
            ASSERT_TRUE(testsupport::waitUntil([&] { return proxy.heldDownstream() > 0; }));
        }
        // Read before the cut, so that a catch-up begun by the reconnection shows as a higher
        // number than this one.
        const int catchUps = alice->log->catchUpsStarted;
        // The cut comes before the holds are lifted. In the other order the held bytes could still
        // go through on the old connection, and nothing would be lost. With the holds gone, the
        // next connection runs freely.
        proxy.cut();
        proxy.setHoldUpstream(false);
        proxy.setHoldDownstream(false);
        if (c.serverRestarts) {
            // The restart makes the server forget the session, so the client has to open a new one
            // instead of resuming.
            server_->stop();
            ASSERT_TRUE(server_->start());
        }

        for (const auto& id : ids) {
            auto result = chattest::waitForSendResult(*alice->log, id, kAfterRestartMs);
            ASSERT_TRUE(result) << "neither delivered nor failed";
            if (c.serverRestarts) {
                // Nobody can say whether the server took it: the resend mark, not a false tick.
                ASSERT_TRUE(result->error);
                EXPECT_EQ(result->error->code, ChatError::MessageRefused);
            } else {
                // The description is read only when the check fails, which is just when there is
                // an error to read it from.
                EXPECT_FALSE(result->error) << result->error->description;
            }
        }
        if (c.serverRestarts) {
            // A resend needs the new session: written before it is up, the message would wait
            // again and could fail again.
            ASSERT_TRUE(testsupport::waitUntil([&] { return connected(*alice); }, kAfterRestartMs));
            for (const auto& id : ids) {
                // The resend keeps the message's id. Bob already had these three before the cut,
                // so a second copy of each reaches him, and the id is what lets his side recognise
                // it.
                auto again = alice->service->resendMessage(id);
                ASSERT_TRUE(again);
                EXPECT_EQ(again->deliveryState, DeliveryState::Sending);
            }
        }
        for (const auto& id : ids) {
            EXPECT_TRUE(testsupport::waitUntil(
                [&] { return alice->service->messageWithId(id)->deliveryState == DeliveryState::Delivered; },
                kAfterRestartMs));
            // In the restart case two copies were sent and one arrival is allowed; in the other
            // two cases the resumed session must not add a second.
            EXPECT_EQ(timesArrived(*bob, id), 1);
        }
        // One connection from the login and at least one after the cut. More are allowed, as an
        // attempt made during the restart may fail.
        EXPECT_GE(proxy.accepted(), 2) << "it came back through a new connection";
        if (c.serverRestarts) {
            EXPECT_GT(alice->log->catchUpsStarted, catchUps) << "a new session catches up";
        } else {
            EXPECT_EQ(alice->log->catchUpsStarted, catchUps)
                << "the session was resumed, nothing to catch up";
        }
        // The time limit, 2 to the 60th milliseconds, lies beyond any real timestamp, and up to 10
        // messages are asked for. A stored duplicate would therefore show as a fourth.
        EXPECT_EQ(bob->service->loadMessages(alice->account, 10, 1LL << 60).size(), 3u);
    }
}

// Takes one message through waiting, failure and a resend that works, then checks that a log-off
// also settles a waiting message instead of leaving it as sending.
TEST_F(ChatFaultsTest, MessageWrittenWhileTheServerIsDownSpinsThenFailsAndGoesWhenResent) {
    chattest::LoopbackProxy proxy(server_->port());
    auto alice = deviceThrough(proxy, PrivateProsody::freshAccount());
    auto bob = device(PrivateProsody::freshAccount());
    // Refusing starts before the cut, so that the client cannot slip back in between the two
    // calls.
    proxy.setRefusing(true);
    proxy.cut();
    // The client must have noticed the loss first. A message written earlier would go out into the
    // old connection, which is the case of messages in flight and not this one.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !connected(*alice); }));
    auto waiting =
        alice->service->sendMessage(bob->account, false, MessageBody::makeText("nobody hears"), {});
    EXPECT_EQ(waiting.deliveryState, DeliveryState::Sending) << "the spinner, never a blank";
    // The next attempt to reach the server fails: the session it was waiting for is not there.
    auto result = chattest::waitForSendResult(*alice->log, waiting.messageId, kAfterRestartMs);
    ASSERT_TRUE(result);
    ASSERT_TRUE(result->error);
    EXPECT_EQ(result->error->code, ChatError::MessageRefused);
    // The stored message has to agree with the result the observers got, since a list loaded later
    // shows the stored state.
    EXPECT_EQ(alice->service->messageWithId(waiting.messageId)->deliveryState, DeliveryState::Failed);
    EXPECT_TRUE(alice->service->isLoggedIn()) << "still trying to reconnect";

    proxy.setRefusing(false);
    ASSERT_TRUE(testsupport::waitUntil([&] { return connected(*alice); }, kAfterRestartMs));
    auto again = alice->service->resendMessage(waiting.messageId);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->deliveryState, DeliveryState::Sending);
    EXPECT_TRUE(testsupport::waitUntil(
        [&] {
            return alice->service->messageWithId(waiting.messageId)->deliveryState ==
                   DeliveryState::Delivered;
        },
        kAfterRestartMs));
    ASSERT_TRUE(chattest::waitForArrival(*bob->log, waiting.messageId));
    // The first attempt never left Alice's side, so the one arrival is the resend's.
    EXPECT_EQ(timesArrived(*bob, waiting.messageId), 1);

    // A log-off ends what still waits the same way.
    proxy.setRefusing(true);
    proxy.cut();
    ASSERT_TRUE(testsupport::waitUntil([&] { return !connected(*alice); }));
    auto last = alice->service->sendMessage(bob->account, false, MessageBody::makeText("at log-off"), {});
    // The log-off has to finish without an error even though no server can be reached to say
    // goodbye to.
    ASSERT_FALSE(chattest::logoffAndWait(*alice->service));
    auto atLogoff = chattest::waitForSendResult(*alice->log, last.messageId);
    ASSERT_TRUE(atLogoff);
    ASSERT_TRUE(atLogoff->error);
    EXPECT_EQ(atLogoff->error->code, ChatError::MessageRefused);
}

// Alice reconnects to the restarted server while Bob is still kept out, so what she writes then
// can reach him only after his return, from the archive. The three messages he had before the
// restart must not be announced again by that catch-up.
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
    // Bob is cut off before the server stops and his proxy goes on refusing, so he cannot return
    // together with Alice.
    bobsWay.cut();
    server_->stop();
    ASSERT_TRUE(server_->start());
    // First the loss, then the return: waiting for the connection alone could be satisfied by the
    // old one, before Alice has noticed the stop.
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
    // Read while Bob is still shut out, so a higher number can only come from a catch-up made
    // after his return. His being connected is not enough, as the archive is read after that.
    int catchUps = bob->log->catchUpsFinished;
    bobsWay.setRefusing(false);
    ASSERT_TRUE(testsupport::waitUntil(
        [&] { return bob->log->catchUpsFinished > catchUps && connected(*bob); }, kAfterRestartMs));

    for (const auto& id : after) {
        ASSERT_TRUE(chattest::waitForArrival(*bob->log, id, kAfterRestartMs)) << "a gap";
        EXPECT_EQ(timesArrived(*bob, id), 1);
    }
    for (const auto& id : before) EXPECT_EQ(timesArrived(*bob, id), 1) << "a repeat";
    // Three from before and three from after make six. The limit of 20 leaves room for repeats to
    // show.
    EXPECT_EQ(bob->service->loadMessages(alice->account, 20, 1LL << 60).size(), 6u);
    for (const auto& id : after) EXPECT_TRUE(chattest::waitForSendResult(*alice->log, id, kAfterRestartMs));
}

// A client of the server that writes whatever stanzas a test gives it.
class RawClient {
  public:
    // The handlers keep a pointer to this object, so it has to stay where it was built: moved, it
    // would leave them writing to the old place. The failed wait is an EXPECT because a fatal
    // assertion returns from its function, which a constructor does not allow.
    RawClient(const chat::ChatServerConfig& config, const std::string& account) {
        chat::XmppClient::Handlers handlers;
        handlers.ready = [this](const std::string&, bool) { ready_ = true; };
        handlers.closed = [this](const ChatError&, bool) { closed_ = true; };
        auto c = config;
        c.resource = "raw";
        client_ = std::make_unique<chat::XmppClient>(c, handlers);
        client_->start(account, PrivateProsody::kPassword);
        EXPECT_TRUE(testsupport::waitUntil([&] { return ready_; }, testsupport::kWaitLimitMs));
    }
    // The stanza goes out as given, past the service and its codec, which would not build most of
    // what these tests send.
    void send(const XmlElement& stanza) { client_->send(stanza); }
    bool closed() const { return closed_; }

  private:
    std::unique_ptr<chat::XmppClient> client_;
    bool ready_ = false, closed_ = false;
};

// The domain is written in, so this fits the shared server only. No sender is set: the server
// fills it in with the account that is logged in. An empty inner leaves the body out altogether,
// instead of sending an empty one.
XmlElement message(const std::string& to, const std::string& id, const std::string& inner = "") {
    XmlElement m("message", chat::XmppClient::kClientNs);
    m.setAttribute("to", to + "@localhost").setAttribute("type", "chat").setAttribute("id", id);
    if (!inner.empty()) m.addChild(XmlElement("body", chat::XmppClient::kClientNs)).setText(inner);
    return m;
}

// Returns the element inside m, so callers can hang files and thumbnails on it. The reference is
// good only while m lives.
XmlElement& content(XmlElement& m, const std::string& kind) {
    auto& c = m.addChild(XmlElement("content", chat::XmppMessageCodec::kAppNs));
    c.setAttribute("kind", kind);
    return c;
}

// Mallory is a client with a valid login, so the server passes the stanzas on and Bob's side has
// to judge them. All are sent first, an ordinary message goes last as a marker, and then the
// stores are examined for what was kept, changed or dropped.
TEST_F(ChatFaultsTest, HostilePeersMessagesAreStoredOrDroppedWithoutHarm) {
    auto alice = device(PrivateProsody::freshAccount());
    auto bob = device(PrivateProsody::freshAccount());
    const auto malloryAccount = PrivateProsody::freshAccount();
    RawClient mallory(server_->config(), malloryAccount);

    // No kind has the number 99, so the receiver has only the body to go by and should keep a text
    // message reading "?".
    auto unknownKind = message(bob->account, "h-kind", "?");
    content(unknownKind, "99");
    // A picture without a file or thumbnail element: it is kept as a picture, but there is no
    // address to start a download from.
    auto noFields = message(bob->account, "h-empty");
    content(noFields, "2");
    // The same message names a bad address in three places, the body, the app's file element and
    // the standard out-of-band one, so a fallback from one to the next finds nothing usable
    // either.
    auto badUrls = message(bob->account, "h-url", "javascript:alert(1)");
    content(badUrls, "6")
        .addChild(XmlElement("file", chat::XmppMessageCodec::kAppNs))
        .setAttribute("url", "file:///etc/passwd");
    badUrls.addChild(XmlElement("x", chat::XmppMessageCodec::kOobNs))
        .addChild(XmlElement("url", chat::XmppMessageCodec::kOobNs))
        .setText("javascript:alert(1)");
    // A delay stamp far ahead, which would pin the message to the top of the list.
    auto future = message(bob->account, "h-future", "from the future");
    future.addChild(XmlElement("delay", chat::XmppMessageCodec::kDelayNs))
        .setAttribute("stamp", "2099-01-01T00:00:00Z");
    // A right-to-left override that makes "evil\u202Etxt.exe" read as "evilexe.txt".
    auto disguised = message(bob->account, "h-bidi");
    content(disguised, "6")
        .addChild(XmlElement("file", chat::XmppMessageCodec::kAppNs))
        .setAttribute("name", "evil\u202Etxt\u2066.exe");
    // As if Bob had sent it from another device, or read it from his archive: not Mallory's to say.
    auto forgedCarbon = message(bob->account, "h-carbon");
    forgedCarbon.addChild(XmlElement("received", "urn:xmpp:carbons:2"))
        .addChild(XmlElement("forwarded", "urn:xmpp:forward:0"))
        .addChild(message(alice->account, "h-carbon-inner", "pretend"))
        .setAttribute("from", alice->account + "@localhost/x");
    // The same trick with an archive result: the outer sender is again Mallory, not the archive of
    // Bob's account. The from attribute is set on the inner message, the last element added in the
    // chain.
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
    // The server's own acknowledgement first, so that the state checked below is not still Sending.
    ASSERT_TRUE(chattest::waitForSendResult(*alice->log, toDave.messageId));
    auto forgedReceipt = message(alice->account, "h-receipt");
    forgedReceipt.addChild(XmlElement("received", chat::XmppMessageCodec::kReceiptsNs))
        .setAttribute("id", toDave.messageId);

    // This and the reading after the marker bracket the arrivals. Bob's service runs in this
    // process, so both use the same clock and the bounds can be exact.
    const auto before = QDateTime::currentMSecsSinceEpoch();
    for (const auto* stanza : {&unknownKind, &noFields, &badUrls, &future, &disguised, &forgedCarbon,
                               &forgedArchive, &forgedReceipt})
        mallory.send(*stanza);
    mallory.send(message(bob->account, "h-last", "the last one"));
    // The server keeps the order of one sender's messages to one recipient, so once the marker is
    // here the earlier ones to Bob have been handled, and an absent one was dropped, not late.
    ASSERT_TRUE(chattest::waitForArrival(*bob->log, "h-last"));
    const auto after = QDateTime::currentMSecsSinceEpoch();

    auto kind = bob->service->messageWithId("h-kind");
    ASSERT_TRUE(kind) << "an unknown kind is kept, as its body's text";
    EXPECT_EQ(kind->kind(), chat::BodyKind::Text);
    EXPECT_EQ(kind->bodies[0].text, "?");
    auto empty = bob->service->messageWithId("h-empty");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->kind(), chat::BodyKind::Image);
    EXPECT_NE(empty->bodies[0].thumbnailDownloadState, chat::DownloadState::Downloading)
        << "nothing to fetch";
    auto late = bob->service->messageWithId("h-future");
    ASSERT_TRUE(late);
    EXPECT_GE(late->timestamp, before);
    EXPECT_LE(late->timestamp, after) << "never later than its arrival";
    auto bidi = bob->service->messageWithId("h-bidi");
    ASSERT_TRUE(bidi);
    // Both controls, U+202E and U+2066, are taken out and every other character stays, so the real
    // ending is what the reader sees.
    EXPECT_EQ(bidi->bodies[0].displayName, "eviltxt.exe") << "no direction controls in a file name";
    auto url = bob->service->messageWithId("h-url");
    ASSERT_TRUE(url);
    EXPECT_TRUE(url->bodies[0].remotePath.empty()) << "a bad address is not kept";
    // With no address kept, asking for the file by hand ends in an error at once reported to the
    // caller, not in a fetch of the local path.
    auto [fetched, error] = chattest::fetchAndWait(*bob->service, "h-url");
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, ChatError::TransferFailed);
    EXPECT_FALSE(bob->service->messageWithId("h-carbon-inner")) << "a forged carbon is dropped";
    EXPECT_FALSE(bob->service->messageWithId("h-mam-inner")) << "a forged archive result is dropped";
    EXPECT_EQ(alice->service->messageWithId(toDave.messageId)->deliveryState, DeliveryState::Delivered)
        << "the server took it; receipts, forged or not, change nothing";

    // A 1 MB body: the server will not pass it on and ends Mallory's stream instead.
    mallory.send(message(bob->account, "h-huge", std::string(1 << 20, 'x')));
    ASSERT_TRUE(testsupport::waitUntil([&] { return mallory.closed(); }, testsupport::kWaitLimitMs));
    EXPECT_TRUE(connected(*bob));
    // A normal message after the stream's end shows that Bob still receives, and gives the huge
    // one time to turn up before its absence is checked.
    auto later = alice->service->sendMessage(bob->account, false, MessageBody::makeText("still there?"), {});
    EXPECT_TRUE(chattest::waitForArrival(*bob->log, later.messageId));
    EXPECT_FALSE(bob->service->messageWithId("h-huge"));
}

// The element is put in by the proxy, behind the server's back, since the server would refuse to
// carry one this large. The client has to skip it and go on reading at the right place.
TEST_F(ChatFaultsTest, OversizedElementOnTheWireIsDroppedAndTheStreamGoesOn) {
    chattest::LoopbackProxy proxy(server_->port());
    auto alice = device(PrivateProsody::freshAccount());
    // A plain loopback connection, so the proxy can write into it.
    auto bob = deviceThrough(proxy, PrivateProsody::freshAccount(), false);
    auto first = alice->service->sendMessage(bob->account, false, MessageBody::makeText("first"), {});
    // Waiting for a first message puts the injection after the login, into a stream that already
    // carries messages.
    ASSERT_TRUE(chattest::waitForArrival(*bob->log, first.messageId));

    // Not a stanza, which the server would count as sent.
    proxy.injectDownstream(QByteArray::fromStdString("<filler xmlns='urn:example:filler'>" +
                                                     std::string(3 << 20, 'x') + "</filler>"));
    auto second = alice->service->sendMessage(bob->account, false, MessageBody::makeText("second"), {});
    EXPECT_TRUE(chattest::waitForArrival(*bob->log, second.messageId, testsupport::kWaitLimitMs));
    // Giving up the connection and coming back would also deliver the second message, but would
    // make this 2.
    EXPECT_EQ(proxy.accepted(), 1) << "the same connection";
    EXPECT_TRUE(connected(*bob));
}

// A server whose stanzas may be larger than the app reads (another deployment) archives one: a
// catch-up passes it by with a line in the log and reads on, once, instead of ending its
// connection on it at every login.
TEST_F(ChatFaultsTest, MessageTooLargeForTheAppInTheArchiveIsPassedByNotLoopedOn) {
    // A server of its own, so the raised limit does not touch the shared one. At 8,388,608 bytes
    // it takes the body of 2,097,152 below, which is more than the app reads.
    auto roomy = PrivateProsody::startWith({{"CHAT_STANZA_LIMIT", std::to_string(8 << 20)}});
    ASSERT_TRUE(roomy);
    struct OnRoomy {
        PrivateProsody* server;
        std::unique_ptr<chat::StoredChatService> make() { return std::make_unique<chat::XmppChatService>(); }
        chat::ChatServerConfig config() { return server->config(); }
    } backend{roomy.get()};
    const auto bobAccount = PrivateProsody::freshAccount();
    auto bob = chattest::makeDevice(backend, bobAccount);
    // Bob is away while the three are sent, so they come to him through the catch-up and not live.
    ASSERT_FALSE(chattest::logoffAndWait(*bob->service));
    chattest::StandardPeer alice(*roomy, PrivateProsody::freshAccount());
    ASSERT_TRUE(alice.ready()) << alice.transcript();
    const auto to = bobAccount + "@" + roomy->domain();
    for (const auto& [id, body] : std::vector<std::pair<std::string, std::string>>{
             {"before", "前一条"}, {"huge", std::string(2 << 20, 'x')}, {"after", "后一条"}}) {
        alice.command(core::Value::dictionary({{"do", "send"}, {"to", to}, {"id", id}, {"body", body}}));
        // Each send is confirmed before the next, which keeps the large message between the two
        // small ones. The one after it is the proof of reading on.
        ASSERT_TRUE(alice.waitFor(chattest::event("done", "do", "send"))) << alice.transcript();
    }
    // Archived, all three, before Bob comes.
    alice.command(core::Value::dictionary({{"do", "mam"}}));
    auto archived = alice.waitFor(chattest::event("mam"));
    ASSERT_TRUE(archived) << alice.transcript();
    ASSERT_EQ(archived->get("count").toInt(), 3) << alice.transcript();
    std::vector<std::string> logged;
    core::setLogSink([&](const std::string& line) { logged.push_back(line); });
    auto connections = std::make_shared<chattest::RecordingObserver>();
    // A second observer that hears of nothing before this point, used for its list of connection
    // changes.
    bob->service->addObserver(connections);
    for (int login = 0; login < 2; ++login) {
        SCOPED_TRACE(login);
        // The length before this login. The list grows over both rounds, so the bound below is
        // relative to it.
        const auto states = connections->connectionStates.size();
        auto outcome = chattest::loginAndWait(*bob->service, bobAccount, PrivateProsody::kPassword);
        ASSERT_FALSE(outcome.error);
        // Connected comes before the catch-up is over, so the stored messages are looked at only
        // when the service is no longer busy.
        ASSERT_TRUE(testsupport::waitUntil([&] { return !bob->service->isBusy(); }, kAfterRestartMs));
        EXPECT_TRUE(bob->service->messageWithId("before"));
        EXPECT_TRUE(bob->service->messageWithId("after")) << "read on past it";
        EXPECT_FALSE(bob->service->messageWithId("huge"));
        EXPECT_TRUE(connected(*bob));
        // Half a second for a connection that would end on the large message to do so and start
        // again. The login may add two state changes; a loop would add more.
        testsupport::spinEventLoop(500);
        EXPECT_LE(connections->connectionStates.size(), states + 2) << "one connection, no loop";
        ASSERT_FALSE(chattest::logoffAndWait(*bob->service));
    }
    // The sink writes into a local list, so it is taken out before the list is read and goes out
    // of scope.
    core::setLogSink(nullptr);
    EXPECT_EQ(std::count_if(logged.begin(), logged.end(),
                            [](const std::string& l) { return l.find("dropped") != std::string::npos; }),
              1)
        << "said once, at the first catch-up; the second starts past it";
}

}  // namespace

namespace {

using chattest::PrivateProsody;

// The largest the process has been, in KiB.
long peakResidentKiB() {
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const auto& line : status.readAll().split('\n')) {
        // The line reads like "VmHWM:   51234 kB": six characters are cut off, the spaces trimmed
        // and the first word taken, giving 51234. The peak never falls, so the difference of two
        // readings is how far it grew between them.
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').front().toLong();
    }
    return 0;
}

// A peer's attachment address on a host of the chat server's (so fetched without asking) that
// never stops sending: the download ends at its limit, holding no more than a little of it.
TEST(ChatDownloads, StopAtTheirLimitsWithoutHoldingTheBodyInMemory) {
    auto* server = PrivateProsody::shared();
    ASSERT_NE(server, nullptr);
    QProcess endless;
    // The script prints its port as its first output, so the wait for something to read also tells
    // that it has started. The line is read below to build the address.
    endless.start(QStringLiteral(CHAT_PYTHON), {QStringLiteral(CHAT_INTEROP_DIR "/endless_http.py")});
    ASSERT_TRUE(endless.waitForReadyRead(testsupport::kWaitLimitMs))
        << endless.readAllStandardError().toStdString();
    const auto base = "http://127.0.0.1:" + endless.readLine().trimmed().toStdString();
    chattest::XmppBackend backend;
    auto bob = chattest::makeDevice(backend, PrivateProsody::freshAccount());
    // The misbehaving server stands in for the upload service: only its files are fetched.
    static_cast<chat::XmppChatService&>(*bob->service).setUploadOrigin(base + "/");
    RawClient mallory(server->config(), PrivateProsody::freshAccount());

    struct Case {
        const char* name;
        const char* kind;  // 5 voice (fetched whole), 2 picture (its thumbnail fetched)
        const char* size;  // what the message says the file holds
        const char* path;
    };
    const Case cases[] = {
        {"a voice said to hold 10 bytes, sent without end", "5", "10", "/endless"},
        {"a voice said to hold 10 bytes, announced as 10 GiB", "5", "10", "/announced"},
        {"a picture's thumbnail, sent without end", "2", "", "/endless"},
    };
    // Taken once the service and both clients are running, so their own memory is not counted
    // against the downloads.
    const long before = peakResidentKiB();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The first case gives the id "endless-5/endless" and the third "endless-2/endless".
        // Repeated in the query, the id also keeps their addresses apart, though both use the same
        // path.
        const auto id = "endless-" + std::string(c.kind) + c.path;
        const auto url = base + c.path + "?" + id;
        const bool voice = std::string(c.kind) == "5";
        auto stanza = message(bob->account, id, url);
        auto& appContent = content(stanza, c.kind);
        auto& file = appContent.addChild(XmlElement("file", chat::XmppMessageCodec::kAppNs));
        // For a picture the file itself has an ordinary address, and the endless one goes into the
        // thumbnail, the part that is fetched on arrival.
        file.setAttribute("name", "attachment.bin").setAttribute("url", voice ? url : base + "/picture.jpg");
        if (*c.size) file.setAttribute("size", c.size);
        if (!voice)
            appContent.addChild(XmlElement("thumbnail", chat::XmppMessageCodec::kAppNs))
                .setAttribute("url", url);
        mallory.send(stanza);
        ASSERT_TRUE(chattest::waitForArrival(*bob->log, id, testsupport::kWaitLimitMs));
        ASSERT_TRUE(testsupport::waitUntil(
            [&] {
                auto m = bob->service->messageWithId(id);
                return m && (voice ? m->bodies[0].downloadState : m->bodies[0].thumbnailDownloadState) ==
                                chat::DownloadState::Failed;
            },
            60000))
            << "the download ended";
        // The failed state alone could come from a broken connection or a timeout. The error told
        // to the observers says that the size limit was what ended it.
        auto told = std::find_if(bob->log->attachmentChanges.begin(), bob->log->attachmentChanges.end(),
                                 [&](const auto& change) { return change.message.messageId == id; });
        ASSERT_NE(told, bob->log->attachmentChanges.end());
        ASSERT_TRUE(told->error);
        EXPECT_EQ(told->error->code, ChatError::AttachmentTooLarge) << told->error->description;
        EXPECT_TRUE(bob->service->isLoggedIn());
    }
    // 204,800 KiB, or 200 MiB, for all three downloads together. Reading a body without end into
    // memory would soon pass it.
    EXPECT_LT(peakResidentKiB() - before, 200 * 1024) << "no body held in memory";
    // The script does not end by itself. Waiting after the kill lets the process be gone before
    // its QProcess is destroyed.
    endless.kill();
    endless.waitForFinished();
}

}  // namespace

namespace {

// Bob's store lies on a small disk that is filled and then given room again, without a new login.
// It follows both directions: messages to him that could not be stored and messages of his that
// could not be kept on disk before sending.
TEST(ChatStorage, MessagesThatCameWhileStorageWasFullAreFetchedAgainOnceThereIsRoom) {
    auto* server = PrivateProsody::shared();
    ASSERT_NE(server, nullptr);
    testsupport::SmallDisk disk("16m");
    // Without the mounted disk nothing below would mean anything, so rerunOrSkip takes over and
    // this body ends.
    if (!disk.mounted()) return disk.rerunOrSkip();
    chattest::XmppBackend backend;
    auto alice = chattest::makeDevice(backend, PrivateProsody::freshAccount());
    auto bob = std::make_unique<chattest::Device>();
    bob->account = PrivateProsody::freshAccount();
    bob->service = backend.make();
    // The reason Bob is put together by hand: the folder has to be set before he registers and
    // logs in, and makeDevice takes no folder.
    bob->service->setStorageFolder(disk.path("chat"));
    bob->service->addObserver(bob->log);
    ASSERT_FALSE(bob->service->registerApp("parents#parentsapp", "pstore", backend.config()));
    ASSERT_FALSE(chattest::loginAndWait(*bob->service, bob->account, PrivateProsody::kPassword).error);

    auto first = alice->service->sendMessage(bob->account, false, MessageBody::makeText("还有地方"), {});
    ASSERT_TRUE(chattest::waitForArrival(*bob->log, first.messageId, testsupport::kWaitLimitMs));
    // Filled only after the first message is stored, so the store exists and worked, and just the
    // later messages meet the full disk.
    disk.fill();
    std::vector<std::string> ids;
    for (int i = 0; i < 3; ++i) {
        ids.push_back(
            alice->service
                ->sendMessage(bob->account, false,
                              MessageBody::makeText("满了 " + std::to_string(i) + std::string(2000, 'x')), {})
                .messageId);
    }
    ASSERT_TRUE(testsupport::waitUntil([&] { return bob->log->storageFull > 0; }, testsupport::kWaitLimitMs))
        << "the parent is told the storage is full";
    // What he writes meanwhile waits in memory (sending, not failed) and reads back from there.
    std::vector<std::string> written;
    for (int i = 0; i < 3; ++i) {
        auto mine = bob->service->sendMessage(alice->account, false,
                                              MessageBody::makeText("等地方 " + std::to_string(i)), {});
        EXPECT_EQ(mine.deliveryState, chat::DeliveryState::Sending);
        EXPECT_TRUE(bob->service->messageWithId(mine.messageId));
        written.push_back(mine.messageId);
    }
    // The list ends with the newest message, so this shows that messages still in memory are
    // merged in after those read from disk.
    EXPECT_EQ(bob->service->loadMessages(alice->account, 10, 1LL << 60).back().messageId, written.back());
    // By now three messages have come in and three were written, six that found no room, and the
    // parent was told one time.
    EXPECT_EQ(bob->log->storageFull, 1) << "once, not for every message";
    EXPECT_TRUE(bob->service->isLoggedIn());

    disk.makeRoom();
    for (const auto& id : ids) {
        const auto arrivals = [&] {
            auto all = bob->log->arrivals();
            return std::count_if(all.begin(), all.end(), [&](const Message& m) { return m.messageId == id; });
        };
        // The store keeps the message before the observers hear of it: wait for both.
        EXPECT_TRUE(testsupport::waitUntil(
            [&] { return bob->service->messageWithId(id).has_value() && arrivals() > 0; }, 60000))
            << "fetched again once there is room";
        // A message that could not be stored must not have been announced at its first coming, or
        // fetching it again would make this 2.
        EXPECT_EQ(arrivals(), 1);
    }
    // His go out once there is room, each once, in the order written.
    for (const auto& id : written) {
        ASSERT_TRUE(chattest::waitForArrival(*alice->log, id, 60000)) << "sent once there is room";
        auto result = chattest::waitForSendResult(*bob->log, id);
        ASSERT_TRUE(result);
        EXPECT_FALSE(result->error) << result->error->description;
    }
    // Alice's arrivals reduced to Bob's messages. Comparing the lists checks number and order
    // together: a repeat would give four entries, a swap a different order.
    std::vector<std::string> order;
    for (const auto& m : alice->log->arrivals()) {
        if (std::find(written.begin(), written.end(), m.messageId) != written.end())
            order.push_back(m.messageId);
    }
    EXPECT_EQ(order, written) << "each once, in order";
    EXPECT_EQ(bob->log->storageFull, 1);
    // The first message, Alice's three and Bob's three make seven, now all in the store with no
    // copy left over from the time in memory.
    EXPECT_EQ(bob->service->loadMessages(alice->account, 10, 1LL << 60).size(), 7u);
    ASSERT_FALSE(chattest::logoffAndWait(*bob->service));
    // Bob's files lie on the small disk, so he logs off and closes them before the disk's own
    // object ends.
    bob.reset();
}

}  // namespace
