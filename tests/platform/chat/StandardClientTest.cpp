// Standard XMPP clients (slixmpp, a Python library from Debian) and the app's service treat each
// other as peers: what the app sends reads as a text, a picture address and a geo: location
// there, and what the standard client sends reads as a text, a picture and a location here; the
// app tells them what it can do.
#include <gtest/gtest.h>

#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <map>

#include "platform/chat/AccountName.h"
#include "platform/chat/ChatStore.h"
#include "platform/chat/XmppCallService.h"
#include "tests/platform/chat/MessagingBackends.h"
#include "tests/platform/chat/StandardPeer.h"
#include "tests/support/EventLoop.h"

namespace {

using chat::BodyKind;
using chat::MessageBody;
using chattest::event;
using chattest::PrivateProsody;
using chattest::StandardPeer;

// The resource of a device's connection, as its messages come from it.
std::string backendResource(chattest::Device& device) {
    // For "zel60@localhost/abc" this gives "abc". Without a slash, find() returns npos, adding 1
    // wraps to 0, and the whole address comes back.
    auto jid = device.service->loginInfo().get("jid").str();
    return jid.substr(jid.find('/') + 1);
}

TEST(StandardClient, ExchangesTextAPictureAndALocation) {
    auto* server = PrivateProsody::shared();
    ASSERT_NE(server, nullptr);
    QTemporaryDir files;
    chattest::XmppBackend backend;
    // Fresh accounts on both sides keep messages of other tests on the shared server out of the
    // counts below.
    auto bob = chattest::makeDevice(backend, PrivateProsody::freshAccount());
    StandardPeer standard(*server, PrivateProsody::freshAccount(), "standard");
    ASSERT_TRUE(standard.ready()) << standard.transcript();
    const auto picture = files.path().toStdString() + "/picture.png";
    chattest::writePicture(picture, 300, 200);
    const auto bobAddress = bob->account + "@" + server->domain();

    // From the standard client to the app: a text, a picture uploaded the standard way (its
    // address as the body and as an out-of-band URL) and a geo: location.
    standard.command(core::Value::dictionary({{"do", "presence"}}));
    // The presence sent just before makes the peer available; a server delivers messages addressed
    // to an account to its available connections.
    standard.command(core::Value::dictionary(
        {{"do", "send"}, {"to", bobAddress}, {"body", "hello from a standard client"}}));
    standard.command(core::Value::dictionary({{"do", "upload"}, {"path", picture}}));
    // The address is known only once the upload is over, so the picture's message cannot be
    // composed before this event.
    auto uploadedByPeer = standard.waitFor(event("uploaded"));
    ASSERT_TRUE(uploadedByPeer) << standard.transcript();
    const auto pictureUrl = uploadedByPeer->get("get").str();
    standard.command(core::Value::dictionary(
        {{"do", "send"}, {"to", bobAddress}, {"body", pictureUrl}, {"oob", pictureUrl}}));
    // Sent last of the three, which is why the location is expected at index 2 further down.
    standard.command(
        core::Value::dictionary({{"do", "send"}, {"to", bobAddress}, {"body", "geo:31.2304,121.4737"}}));

    // From the app to the standard client.
    chattest::writePicture(files.path().toStdString() + "/photo.png", 640, 480);
    // The returned ids are kept to look up each send's result later. The peer is named by its bare
    // account here, without the domain.
    auto text = bob->service->sendMessage(standard.account(), false,
                                          MessageBody::makeText("你好, standard client"), {});
    auto image = bob->service->sendMessage(standard.account(), false,
                                           MessageBody::makeImage(files.path().toStdString() + "/photo.png"),
                                           core::Value::dictionary({{"nickName", "小明"}}));
    auto place = bob->service->sendMessage(standard.account(), false,
                                           MessageBody::makeLocation(31.5, 121.25, "上海"), {});
    // A picture goes once uploaded, so it may come after what was sent behind it.
    std::map<std::string, std::string> got;  // body -> out-of-band address
    for (int i = 0; i < 3; ++i) {
        // The sender is matched with its resource, since messages carry the address of the
        // connection that sent them, not just that of the account.
        auto line = standard.waitFor(event("message", "from", bobAddress + "/" + backendResource(*bob)));
        ASSERT_TRUE(line) << standard.transcript();
        got[line->get("body").str()] = line->get("oob").str();
    }
    EXPECT_TRUE(got.count("你好, standard client"));
    // Read only after three messages have reached the peer: the picture is among them, so its
    // upload is over and its address is in the store.
    auto uploaded = bob->service->messageWithId(image.messageId)->bodies[0].remotePath;
    ASSERT_TRUE(got.count(uploaded)) << "a picture shows as its address";
    // The out-of-band address has to equal the body, the same form in which the peer sent its own
    // picture above.
    EXPECT_EQ(got[uploaded], uploaded);
    // Both numbers are exact in binary, so their text form needs no rounding. The place's name is
    // not part of the body.
    EXPECT_TRUE(got.count("geo:31.5,121.25"));
    for (const auto& id : {text.messageId, image.messageId, place.messageId}) {
        // Waited for one by one, as the peer having a message does not mean that the app has
        // already handled the server's acknowledgement of it.
        auto result = chattest::waitForSendResult(*bob->log, id);
        ASSERT_TRUE(result) << "the server took it";
        EXPECT_FALSE(result->error);
    }

    std::vector<chat::Message> arrived;
    ASSERT_TRUE(testsupport::waitUntil([&] {
        arrived = bob->service->loadMessages(standard.account(), 20, 1LL << 60);
        // The conversation also holds bob's own three messages, so only incoming ones are counted.
        // Three of them make the indexes 0 to 2 below valid.
        return std::count_if(arrived.begin(), arrived.end(),
                             [](const chat::Message& m) { return !m.isOutgoing(); }) >= 3;
    }));
    // With bob's messages gone, the rest stand in the order in which the peer sent them: text,
    // picture, location.
    std::erase_if(arrived, [](const chat::Message& m) { return m.isOutgoing(); });
    EXPECT_EQ(arrived[0].kind(), BodyKind::Text);
    EXPECT_EQ(arrived[0].bodies[0].text, "hello from a standard client");
    ASSERT_EQ(arrived[1].kind(), BodyKind::Image);
    EXPECT_EQ(arrived[1].bodies[0].remotePath, pictureUrl);
    // The peer sent nothing but the address, so the name can only come from its last part.
    EXPECT_EQ(arrived[1].bodies[0].displayName, "picture.png");
    // The message is read from the service again on each turn, because the copy in the list was
    // taken before the download ended.
    ASSERT_TRUE(testsupport::waitUntil([&] {
        return bob->service->messageWithId(arrived[1].messageId)->bodies[0].thumbnailDownloadState ==
               chat::DownloadState::Downloaded;
    })) << "a thumbnail made from the picture itself";
    // The whole picture was fetched to make the thumbnail, so the local file must equal the
    // uploaded one byte for byte.
    EXPECT_EQ(chattest::readFile(bob->service->messageWithId(arrived[1].messageId)->bodies[0].localPath),
              chattest::readFile(picture));
    ASSERT_EQ(arrived[2].kind(), BodyKind::Location);
    EXPECT_DOUBLE_EQ(arrived[2].bodies[0].latitude, 31.2304);
    EXPECT_DOUBLE_EQ(arrived[2].bodies[0].longitude, 121.4737);
}

// A peer names addresses for its attachments: the app fetches them only from the upload
// service's own origin (scheme, host and port), never from another port of the same host.
TEST(StandardClient, AttachmentsAreFetchedOnlyFromTheUploadServicesOwnOrigin) {
    auto* server = PrivateProsody::shared();
    ASSERT_NE(server, nullptr);
    // Stands in the place of a foreign server and counts the connections made to it. It speaks no
    // protocol, since a single connection is already a failure.
    QTcpServer elsewhere;
    int knocks = 0;
    QObject::connect(&elsewhere, &QTcpServer::newConnection, [&] {
        // One signal may stand for several waiting connections, so they are taken until none is
        // left.
        while (auto* socket = elsewhere.nextPendingConnection()) {
            ++knocks;
            socket->close();
            socket->deleteLater();
        }
    });
    // No port is given, so the system picks a free one, which differs from the port of the upload
    // service already listening.
    ASSERT_TRUE(elsewhere.listen(QHostAddress::LocalHost));
    const std::string other = "127.0.0.1:" + std::to_string(elsewhere.serverPort());

    QTemporaryDir files;
    chattest::XmppBackend backend;
    auto bob = chattest::makeDevice(backend, PrivateProsody::freshAccount());
    StandardPeer peer(*server, PrivateProsody::freshAccount());
    ASSERT_TRUE(peer.ready()) << peer.transcript();
    const auto bobAddress = bob->account + "@" + server->domain();
    // Builds a message from raw XML with an id the test chooses, by which the stored message is
    // found later. The parts are joined without escaping, so they must be well-formed XML
    // themselves.
    auto stanza = [&](const std::string& id, const std::string& inside) {
        return core::Value::dictionary({{"do", "send"},
                                        {"xml", "<message to='" + bobAddress + "' type='chat' id='" + id +
                                                    "'>" + inside + "</message>"}});
    };
    const std::string app = "<content xmlns='urn:parents:chat:0' kind='";
    // A voice and a picture's thumbnail the app would fetch by itself, and a standard client's
    // picture it would make a thumbnail of, all on another port of the upload service's host.
    peer.command(
        stanza("voice", "<body>http://" + other + "/voice-probe.amr</body>" + app +
                            "5'><file name='v.amr' type='audio/amr' size='100' duration='2' url='https://" +
                            other + "/voice-probe.amr'/></content>"));
    // Both the picture and its thumbnail point to the other port, so fetching either one would be
    // counted.
    peer.command(stanza("thumbnail", "<body>https://" + other + "/p.jpg</body>" + app +
                                         "2'><file name='p.jpg' type='image/jpeg' size='100' url='https://" +
                                         other + "/p.jpg'/><thumbnail url='https://" + other +
                                         "/t.jpg' width='20' height='20'/></content>"));
    // The plain form without the app's own element: the body repeats the out-of-band address.
    peer.command(stanza("oob", "<body>https://" + other +
                                   "/o.png</body><x xmlns='jabber:x:oob'><url>https://" + other +
                                   "/o.png</url></x>"));
    // Then one from the upload service itself.
    const auto picture = files.path().toStdString() + "/picture.png";
    chattest::writePicture(picture, 300, 200);
    peer.command(core::Value::dictionary({{"do", "upload"}, {"path", picture}}));
    auto uploaded = peer.waitFor(event("uploaded"));
    ASSERT_TRUE(uploaded) << peer.transcript();
    const auto url = uploaded->get("get").str();
    peer.command(
        stanza("honest", "<body>" + url + "</body><x xmlns='jabber:x:oob'><url>" + url + "</url></x>"));

    // This message was sent after the three others on the same connection, so by its arrival the
    // app has had them as well.
    ASSERT_TRUE(chattest::waitForArrival(*bob->log, "honest")) << peer.transcript();
    // Shows that fetching works at all in this setup. Without it, a count of zero at the end could
    // just mean that the app fetches nothing.
    ASSERT_TRUE(testsupport::waitUntil([&] {
        return bob->service->messageWithId("honest")->bodies[0].thumbnailDownloadState ==
               chat::DownloadState::Downloaded;
    })) << "the upload service's own picture is fetched";
    for (const char* id : {"voice", "thumbnail", "oob"}) {
        auto kept = bob->service->messageWithId(id);
        ASSERT_TRUE(kept) << id;
        // The foreign address is still stored with the message; the refusal concerns the fetching,
        // not the message.
        EXPECT_NE(kept->bodies[0].remotePath, "") << id << ": an address to fetch, but not here";
        // Asking for the attachment outright must fail as well, so the rule covers more than what
        // the app fetches by itself.
        auto [message, error] = chattest::fetchAndWait(*bob->service, id);
        ASSERT_TRUE(error) << id;
        EXPECT_EQ(error->code, chat::ChatError::TransferFailed) << id;
    }
    // Checked last, so that it covers both the automatic fetches and the ones asked for in the
    // loop.
    EXPECT_EQ(knocks, 0) << "nothing went to " << other;
}

// The app answers service discovery with what it supports, and its presence carries the hash
// of that answer (entity capabilities) that a standard client checks; a feature added by a
// service beside the chat goes out in a new presence at once.
TEST(StandardClient, SeesTheAppsCapabilitiesAndCanCheckThem) {
    auto* server = PrivateProsody::shared();
    ASSERT_NE(server, nullptr);
    chattest::XmppBackend backend;
    auto app = chattest::makeDevice(backend, PrivateProsody::freshAccount());
    // The interface does not suffice here: adding features and building the call service both need
    // the XMPP class itself.
    auto* xmpp = dynamic_cast<chat::XmppChatService*>(app->service.get());
    ASSERT_NE(xmpp, nullptr);
    StandardPeer peer(*server, PrivateProsody::freshAccount());
    ASSERT_TRUE(peer.ready()) << peer.transcript();
    // Part of a new message id keeps the group's name apart from those of other tests on the
    // shared server.
    const std::string group = "caps-" + chat::StoredChatService::newMessageId().substr(0, 8);
    ASSERT_TRUE(server->makeGroup(group, {app->account, peer.account()}));
    // The helper returns an error, so an empty result means that the app has joined.
    ASSERT_FALSE(chattest::joinGroupAndWait(*app->service, group));
    const auto room = group + "@conference." + server->domain();
    peer.command(core::Value::dictionary({{"do", "join"}, {"room", room}, {"nick", "peer"}}));
    // Accepts only presences of the app's occupant that carry a capabilities hash. The app's nick
    // in the room is its account name.
    auto appInRoom = [&](const core::Value& line) {
        return line.get("event").str() == "presence" && line.get("from").str() == room + "/" + app->account &&
               !line.get("ver").str().empty();
    };
    auto presence = peer.waitFor(appInRoom);
    ASSERT_TRUE(presence) << peer.transcript();
    // Asked through the room, as a client asks an occupant it has no subscription to.
    const auto appJid = room + "/" + app->account;

    // Asks for the features under the node and hash that the presence named, then compares that
    // hash with the one the peer computed from the answer. A mismatch would make a standard client
    // distrust the list. The features are returned for further checks.
    auto checked = [&](const core::Value& presence) {
        peer.command(core::Value::dictionary(
            {{"do", "disco"},
             {"to", appJid},
             {"node", presence.get("node").str() + "#" + presence.get("ver").str()}}));
        auto answer = peer.waitFor(event("disco", "to", appJid));
        EXPECT_TRUE(answer) << peer.transcript();
        // Without an answer a null value is returned, in which the feature checks below find
        // nothing, so the test fails there too without dereferencing an empty result.
        if (!answer) return core::Value();
        EXPECT_EQ(answer->get("computed").str(), presence.get("ver").str()) << "the hash matches the answer";
        return answer->get("features");
    };
    auto has = [](const core::Value& features, const std::string& feature) {
        for (const auto& f : features.items()) {
            if (f.str() == feature) return true;
        }
        return false;
    };
    auto features = checked(*presence);
    for (const char* feature : {"urn:xmpp:receipts", "http://jabber.org/protocol/disco#info",
                                "http://jabber.org/protocol/caps", "jabber:x:oob", "urn:xmpp:ping"})
        EXPECT_TRUE(has(features, feature)) << feature;

    xmpp->addFeatures({"urn:example:added"});
    auto changed = peer.waitFor([&](const core::Value& line) {
        // The hash has to differ from the first one, otherwise a repeat of the old presence would
        // pass for the new one.
        return appInRoom(line) && line.get("ver").str() != presence->get("ver").str();
    });
    ASSERT_TRUE(changed) << "a new presence with the new capabilities";
    // The new hash is checked against a new answer, which shows that the presence and the
    // discovery reply changed together.
    EXPECT_TRUE(has(checked(*changed), "urn:example:added"));

    // What a standard client looks for before it offers a voice call, while calls can be taken.
    const std::vector<std::string> callFeatures = {
        "urn:xmpp:jingle:1",         "urn:xmpp:jingle:apps:rtp:1",           "urn:xmpp:jingle:apps:rtp:audio",
        "urn:xmpp:jingle-message:0", "urn:xmpp:jingle:transports:ice-udp:1", "urn:xmpp:jingle:apps:dtls:0"};
    // Waits for a presence whose hash differs from the one given, so each step is compared with
    // the step just before it. Going back to an earlier set of features therefore still counts as
    // a change.
    auto presenceAfter = [&](const core::Value& before) {
        return peer.waitFor([&](const core::Value& line) {
            return appInRoom(line) && line.get("ver").str() != before.get("ver").str();
        });
    };
    // Building the call service is enough to announce the call features; the test starts no call.
    auto calls = std::make_unique<chat::XmppCallService>(*xmpp);
    auto withCalls = presenceAfter(*changed);
    ASSERT_TRUE(withCalls) << peer.transcript();
    const auto offered = checked(*withCalls);
    for (const auto& feature : callFeatures) EXPECT_TRUE(has(offered, feature)) << feature;
    // Destroying the service must withdraw the features again, so that peers do not offer calls
    // which nobody would take.
    calls.reset();
    auto withoutCalls = presenceAfter(*withCalls);
    ASSERT_TRUE(withoutCalls) << peer.transcript();
    const auto left = checked(*withoutCalls);
    // A hash that merely changed would not prove this, so each call feature is looked for in the
    // new answer.
    for (const auto& feature : callFeatures) EXPECT_FALSE(has(left, feature)) << feature;
}

}  // namespace

namespace {

using chattest::event;
using chattest::PrivateProsody;
using chattest::StandardPeer;

// Common ground for the tests below: the shared server, app devices made on it, and names that do
// not clash. The tests play the app against one or more standard clients and read the outcome from
// both sides.
class StandardPeers : public testing::Test {
  protected:
    void SetUp() override {
        server_ = PrivateProsody::shared();
        // A fatal failure in SetUp() makes GoogleTest skip the test's body, so the tests use the
        // server without checking it again.
        ASSERT_NE(server_, nullptr);
    }
    // The backend lives only during this call, so the returned device has to manage without it.
    std::unique_ptr<chattest::Device> app(const std::string& account) {
        chattest::XmppBackend backend;
        return chattest::makeDevice(backend, account);
    }
    std::string address(const std::string& account) const { return account + "@" + server_->domain(); }
    static std::string freshGroup() {
        return "peers-" + chat::StoredChatService::newMessageId().substr(0, 8);
    }
    // Waits until the app has the group and has settled in it.
    static bool settledIn(const chattest::Device& d, const std::string& group) {
        // Both conditions are needed: a service may be idle before it has begun to enter the
        // group, and may list the group while still busy with it.
        return testsupport::waitUntil(
            [&] {
                auto groups = d.service->joinedGroups();
                return !d.service->isBusy() && std::any_of(groups.begin(), groups.end(),
                                                           [&](const auto& g) { return g.groupId == group; });
            },
            testsupport::kWaitLimitMs);
    }
    static core::Value command(std::initializer_list<std::pair<std::string, core::Value>> fields) {
        return core::Value::dictionary(fields);
    }

    // Borrowed from shared(), which keeps ownership; the fixture must not delete it.
    PrivateProsody* server_ = nullptr;
};

TEST_F(StandardPeers, OutsiderCannotEnterAGroupsRoomOrReadItsArchiveAndNoParentOwnsIt) {
    auto alice = app(PrivateProsody::freshAccount());
    StandardPeer member(*server_, PrivateProsody::freshAccount());
    StandardPeer outsider(*server_, PrivateProsody::freshAccount());
    ASSERT_TRUE(member.ready() && outsider.ready()) << member.transcript() << outsider.transcript();
    const auto group = freshGroup();
    const auto room = group + "@conference." + server_->domain();
    // The outsider has an account on the same server but is left out here, so membership is what
    // sets it apart from the other peer.
    ASSERT_TRUE(server_->makeGroup(group, {alice->account, member.account()}));
    ASSERT_TRUE(settledIn(*alice, group)) << "the app enters its group by itself";
    auto said = alice->service->sendMessage(group, true, MessageBody::makeText("只给成员看"), {});
    // The server has the message before anybody reads the archive, so the member's query cannot
    // come too early.
    ASSERT_TRUE(chattest::waitForSendResult(*alice->log, said.messageId, testsupport::kWaitLimitMs));

    outsider.command(command({{"do", "join"}, {"room", room}, {"nick", "outsider"}}));
    // The refusal comes from the room under the nick that was asked for, not from the room's bare
    // address.
    auto refused = outsider.waitFor(event("presence", "from", room + "/outsider"));
    ASSERT_TRUE(refused) << outsider.transcript();
    EXPECT_EQ(refused->get("type").str(), "error");
    // The condition XMPP rooms give when they admit members only.
    EXPECT_EQ(refused->get("error").str(), "registration-required");
    // Reading the archive is a request of its own, which a refused entry does not prevent, so it
    // needs its own check.
    outsider.command(command({{"do", "mamquery"}, {"with", room}}));
    auto archive = outsider.waitFor(event("mamquery"));
    ASSERT_TRUE(archive) << outsider.transcript();
    EXPECT_EQ(archive->get("error").str(), "forbidden");
    EXPECT_TRUE(archive->get("bodies").items().empty());

    // The member asks before joining: the right to read depends on membership, not on being
    // present in the room.
    member.command(command({{"do", "mamquery"}, {"with", room}}));
    auto read = member.waitFor(event("mamquery"));
    ASSERT_TRUE(read) << member.transcript();
    EXPECT_TRUE(read->get("error").isNull());
    // Exactly one entry: the refused join and the queries have left no message behind.
    ASSERT_EQ(read->get("bodies").items().size(), 1u);
    EXPECT_EQ(read->get("bodies").items()[0].str(), "只给成员看");
    member.command(command({{"do", "join"}, {"room", room}, {"nick", "member"}}));
    // One nick is the app's account name, the other is the one the peer chose for itself when it
    // joined.
    for (const auto& nick : {alice->account, std::string("member")}) {
        auto occupant = member.waitFor([&](const core::Value& line) {
            return line.get("event").str() == "presence" && line.get("from").str() == room + "/" + nick;
        });
        ASSERT_TRUE(occupant) << member.transcript();
        // Neither occupant may be owner or admin, as the creator of an ordinary room would be.
        EXPECT_EQ(occupant->get("affiliation").str(), "member") << nick << ": no parent owns the room";
    }
}

TEST_F(StandardPeers, SubscriptionFromAGroupMemberIsAcceptedAndFromAStrangerRefused) {
    auto alice = app(PrivateProsody::freshAccount());
    StandardPeer member(*server_, PrivateProsody::freshAccount());
    StandardPeer stranger(*server_, PrivateProsody::freshAccount());
    ASSERT_TRUE(member.ready() && stranger.ready()) << member.transcript() << stranger.transcript();
    const auto group = freshGroup();
    ASSERT_TRUE(server_->makeGroup(group, {alice->account, member.account()}));
    // The request must not come before alice has the group, since the group is what makes the
    // member known to her.
    ASSERT_TRUE(settledIn(*alice, group));
    const auto aliceAddress = address(alice->account);

    member.command(command({{"do", "presence"}}));
    member.command(command({{"do", "subscribe"}, {"to", aliceAddress}}));
    auto answer = member.waitFor(event("subscription", "from", aliceAddress));
    ASSERT_TRUE(answer) << member.transcript();
    EXPECT_EQ(answer->get("type").str(), "subscribed");
    // The same filter yields the next matching line, because waitFor() does not return a line
    // twice. The order is thus part of the check: first the acceptance, then the app's own
    // request.
    auto back = member.waitFor(event("subscription", "from", aliceAddress));
    ASSERT_TRUE(back) << member.transcript();
    EXPECT_EQ(back->get("type").str(), "subscribe") << "the app asks back, as between members";
    // rfind() with position 0 tests for a beginning. The slash after the address demands a full
    // address, which the discovery request below needs as its target.
    auto presence = member.waitFor([&](const core::Value& line) {
        return line.get("event").str() == "presence" &&
               line.get("from").str().rfind(aliceAddress + "/", 0) == 0;
    });
    ASSERT_TRUE(presence) << member.transcript();
    ASSERT_FALSE(presence->get("ver").str().empty()) << "its capabilities in its presence";
    // Asked directly at the connection's full address, which the mutual subscription allows,
    // rather than through a room.
    member.command(command({{"do", "disco"},
                            {"to", presence->get("from").str()},
                            {"node", presence->get("node").str() + "#" + presence->get("ver").str()}}));
    auto info = member.waitFor(event("disco"));
    ASSERT_TRUE(info) << member.transcript();
    EXPECT_EQ(info->get("computed").str(), presence->get("ver").str());

    // The same steps as the member's, without a common group, so the different answer comes from
    // that alone.
    stranger.command(command({{"do", "presence"}}));
    stranger.command(command({{"do", "subscribe"}, {"to", aliceAddress}}));
    auto refusal = stranger.waitFor(event("subscription", "from", aliceAddress));
    ASSERT_TRUE(refusal) << stranger.transcript();
    // XMPP has no separate word for a refusal: "unsubscribed" in reply to a request is the
    // refusal.
    EXPECT_EQ(refusal->get("type").str(), "unsubscribed");
}

TEST_F(StandardPeers, ClientWithoutTheArchiveGetsWhatCameWhileAwayOnceAndUploadsAreHttps) {
    auto alice = app(PrivateProsody::freshAccount());
    // The account exists on the server but has no connection yet, so the message has to be stored
    // for it.
    const auto awayAccount = PrivateProsody::freshAccount();
    auto sent = alice->service->sendMessage(awayAccount, false, MessageBody::makeText("你不在的时候"), {});
    auto taken = chattest::waitForSendResult(*alice->log, sent.messageId, testsupport::kWaitLimitMs);
    ASSERT_TRUE(taken && !taken->error) << "the server took it for the client that is away";

    StandardPeer away(*server_, awayAccount);
    ASSERT_TRUE(away.ready()) << away.transcript();
    // Logging in alone does not bring stored messages; the server hands them over once the client
    // announces itself as available.
    away.command(command({{"do", "presence"}}));
    auto got =
        away.waitFor(event("message", "from", address(alice->account) + "/" + backendResource(*alice)));
    ASSERT_TRUE(got) << away.transcript();
    EXPECT_EQ(got->get("body").str(), "你不在的时候");
    // The server adds the delay stamp to what it had kept, so an empty one would mean that the
    // message came live.
    EXPECT_FALSE(got->get("delay").str().empty()) << "from the offline store";
    // Long enough for a second copy to come if one were coming.
    away.command(command({{"do", "mamquery"}}));
    ASSERT_TRUE(away.waitFor(event("mamquery")));
    // all() also counts the line that waitFor() has already returned, so the expected number is
    // one, not zero.
    EXPECT_EQ(away.all(event("message", "body", "你不在的时候")).size(), 1u) << "once";

    QTemporaryDir files;
    const auto file = files.filePath("note.txt").toStdString();
    chattest::writeBytes(file, 3000, 7);
    away.command(command({{"do", "upload"}, {"path", file}}));
    auto slot = away.waitFor(event("uploaded"));
    ASSERT_TRUE(slot) << away.transcript();
    // Both addresses are checked, the one to upload to and the one to fetch from, as they come
    // separately in the server's answer.
    EXPECT_EQ(slot->get("put").str().rfind("https://", 0), 0u) << slot->get("put").str();
    EXPECT_EQ(slot->get("get").str().rfind("https://", 0), 0u) << slot->get("get").str();
    EXPECT_TRUE(slot->get("same").toBool()) << "fetched back byte for byte with the server's certificate";

    chattest::writePicture(files.filePath("photo.png").toStdString(), 320, 240);
    auto photo = alice->service->sendMessage(
        awayAccount, false, MessageBody::makeImage(files.filePath("photo.png").toStdString()), {});
    auto uploaded = chattest::waitForSendResult(*alice->log, photo.messageId, testsupport::kWaitLimitMs);
    ASSERT_TRUE(uploaded && !uploaded->error);
    // The app's own uploads are held to the same rule. The address is read after the send result,
    // when the upload is over.
    EXPECT_EQ(alice->service->messageWithId(photo.messageId)->bodies[0].remotePath.rfind("https://", 0), 0u);
}

TEST_F(StandardPeers, ReceiptsForWhatComesLiveAlsoTwiceNoneForTheArchiveOneMarkerAConversation) {
    auto bob = app(PrivateProsody::freshAccount());
    StandardPeer peer(*server_, PrivateProsody::freshAccount());
    ASSERT_TRUE(peer.ready()) << peer.transcript();
    peer.command(command({{"do", "presence"}}));
    const auto bobAddress = address(bob->account);
    // The same message twice (a resend after its receipt was lost): kept once, answered twice.
    for (int i = 0; i < 2; ++i) {
        // The same id both times is what makes the second a resend instead of a new message.
        peer.command(command(
            {{"do", "send"}, {"to", bobAddress}, {"id", "twice"}, {"body", "再发一次"}, {"receipt", true}}));
        // Each turn waits for a receipt of its own, so the second turn passes only if the repeated
        // message was answered again.
        ASSERT_TRUE(peer.waitFor(event("receipt", "id", "twice"))) << peer.transcript();
    }
    EXPECT_EQ(bob->service->loadMessages(peer.account(), 10, 1LL << 60).size(), 1u);

    // From here on bob has no connection, so the three messages below can reach him only after his
    // next login. The helper returns an error, hence the negation.
    ASSERT_FALSE(chattest::logoffAndWait(*bob->service));
    for (const char* id : {"away-1", "away-2", "away-3"}) {
        peer.command(command({{"do", "send"},
                              {"to", bobAddress},
                              {"id", id},
                              {"body", std::string("不在时 ") + id},
                              {"receipt", true},
                              {"markable", true}}));
    }
    // Taken before the login: the counter already includes the first login's catch-up, and only a
    // higher number proves that a new one has ended.
    const int caughtUp = bob->log->catchUpsFinished;
    ASSERT_FALSE(chattest::loginAndWait(*bob->service, bob->account, PrivateProsody::kPassword).error);
    ASSERT_TRUE(testsupport::waitUntil(
        [&] { return bob->log->catchUpsFinished > caughtUp && !bob->service->isBusy(); },
        testsupport::kWaitLimitMs));
    for (const char* id : {"away-1", "away-2", "away-3"}) EXPECT_TRUE(bob->service->messageWithId(id)) << id;
    auto marker = peer.waitFor(event("marker"));
    ASSERT_TRUE(marker) << peer.transcript();
    // A marker covers everything before it, so one for the last of the three speaks for the other
    // two as well.
    EXPECT_EQ(marker->get("id").str(), "away-3") << "for the newest";
    EXPECT_EQ(marker->get("name").str(), "received");
    // The hint asks servers not to store the marker, which would otherwise fill archives with
    // entries that are not messages.
    EXPECT_TRUE(marker->get("nostore").toBool());
    // Something the app answers at once, to know that nothing else is on its way.
    peer.command(
        command({{"do", "send"}, {"to", bobAddress}, {"id", "last"}, {"body", "最后"}, {"receipt", true}}));
    ASSERT_TRUE(peer.waitFor(event("receipt", "id", "last"))) << peer.transcript();
    // Counted only after the receipt for "last": answers on one connection keep their order, so a
    // second marker would have come before it.
    EXPECT_EQ(peer.all(event("marker")).size(), 1u);
    for (const char* id : {"away-1", "away-2", "away-3"})
        EXPECT_TRUE(peer.all(event("receipt", "id", id)).empty()) << id << ": read from the archive";
}

// New installations catching up while the login's other requests are answered (the upload
// service's discovery sends again from its replies, and a send may read what came meanwhile):
// every message of the archive is kept, none handled after the reply that ends its page.
TEST_F(StandardPeers, NewInstallationsKeepEveryMessageThatCameWhileAway) {
    // No device has used this account yet, so everything sent to it now waits in its archive.
    const auto account = PrivateProsody::freshAccount();
    StandardPeer peer(*server_, PrivateProsody::freshAccount());
    ASSERT_TRUE(peer.ready()) << peer.transcript();
    constexpr int kAway = 10;
    for (int i = 1; i <= kAway; ++i) {
        peer.command(command({{"do", "send"},
                              {"to", address(account)},
                              {"id", "away-" + std::to_string(i)},
                              {"body", "不在时 " + std::to_string(i)},
                              {"receipt", true},
                              {"markable", true}}));
    }
    // Its own archive holds them once the server has taken them.
    peer.command(command({{"do", "mam"}}));
    // The count comes from the sender's own archive and shows that the server has handled the
    // messages. Without this wait the first device could finish catching up before the last
    // message was stored.
    auto archived = peer.waitFor(event("mam"));
    ASSERT_TRUE(archived) << peer.transcript();
    ASSERT_GE(archived->get("count").toInt(), kAway);

    // Each device reads the archive from its start.
    for (int device = 1; device <= 6; ++device) {
        // Each turn makes a new device for the same account and drops it at the end, so one runs
        // at a time. Repeating the login gives different orders of replies a chance to occur.
        auto bob = app(account);
        // A new device's counter starts at zero, so any finished catch-up is this login's own.
        ASSERT_TRUE(
            testsupport::waitUntil([&] { return bob->log->catchUpsFinished > 0 && !bob->service->isBusy(); },
                                   testsupport::kWaitLimitMs));
        // The lost ids are gathered instead of stopping at the first, so that a failure shows how
        // many are gone and where the gap begins.
        std::vector<std::string> missing;
        for (int i = 1; i <= kAway; ++i) {
            const auto id = "away-" + std::to_string(i);
            if (!bob->service->messageWithId(id)) missing.push_back(id);
        }
        // The text after the check is evaluated only when the check fails, so front() is not
        // called on an empty list.
        EXPECT_TRUE(missing.empty()) << "device " << device << " lost " << missing.size() << ", from "
                                     << missing.front();
    }
}

// A file a standard client uploads and sends by its address (the body and out of band) is a
// file here, named from its address, its size asked of the upload service; fetching it brings
// the same bytes.
TEST_F(StandardPeers, AFileSentByItsAddressKnowsItsNameAndSize) {
    auto bob = app(PrivateProsody::freshAccount());
    StandardPeer peer(*server_, PrivateProsody::freshAccount());
    ASSERT_TRUE(peer.ready()) << peer.transcript();
    QTemporaryDir files;
    const auto file = files.filePath("notice.pdf").toStdString();
    chattest::writeBytes(file, 48213, 3);
    peer.command(command({{"do", "upload"}, {"path", file}}));
    auto slot = peer.waitFor(event("uploaded"));
    ASSERT_TRUE(slot) << peer.transcript();
    const auto url = slot->get("get").str();
    // No name or size goes with the message, so the app has to find out both from the address.
    peer.command(command(
        {{"do", "send"}, {"to", address(bob->account)}, {"id", "pdf-1"}, {"body", url}, {"oob", url}}));

    std::optional<chat::Message> got;
    // Waiting for the message alone would not do: it may be stored with length 0 first, until the
    // upload service has answered about the size.
    ASSERT_TRUE(testsupport::waitUntil([&] {
        got = bob->service->messageWithId("pdf-1");
        return got && got->bodies[0].fileLength > 0;
    })) << "the size comes from the upload service";
    EXPECT_EQ(got->kind(), BodyKind::File);
    EXPECT_EQ(got->bodies[0].displayName, "notice.pdf");
    EXPECT_EQ(got->bodies[0].fileLength, 48213);
    // The size is known by now, yet the content has not been fetched: asking for the length must
    // not start a download.
    EXPECT_EQ(got->bodies[0].downloadState, chat::DownloadState::NotStarted) << "fetched only when asked";
    std::optional<chat::Message> fetched;
    // The callback writes to local variables of the test, so the wait that follows must see it run
    // before the function ends.
    bob->service->asyncFetchAttachment("pdf-1", [&](const chat::Message& m, const auto& error) {
        EXPECT_FALSE(error);
        fetched = m;
    });
    ASSERT_TRUE(testsupport::waitUntil([&] { return fetched.has_value(); }));
    // Compared by content, which a right length and name alone would not prove.
    EXPECT_EQ(chattest::readFile(fetched->bodies[0].localPath), chattest::readFile(file));
}

// Seeing a conversation sends one "displayed" marker, for the newest message that asked for
// markers, however often the screen says so; the peer's own "displayed" is kept in the store.
TEST_F(StandardPeers, SeeingAConversationSendsOneDisplayedMarkerForItsNewestMessage) {
    auto bob = app(PrivateProsody::freshAccount());
    StandardPeer peer(*server_, PrivateProsody::freshAccount());
    ASSERT_TRUE(peer.ready()) << peer.transcript();
    peer.command(command({{"do", "presence"}}));
    const auto bobAddress = address(bob->account);
    for (const char* id : {"seen-1", "seen-2", "seen-3"}) {
        peer.command(command({{"do", "send"},
                              {"to", bobAddress},
                              {"id", id},
                              {"body", id},
                              {"receipt", true},
                              {"markable", true}}));
        // Waiting for each receipt before the next send makes the app take the messages one at a
        // time, so "seen-3" is surely the newest.
        ASSERT_TRUE(peer.waitFor(event("receipt", "id", id))) << peer.transcript();
    }
    // Called three times in a row to show that repeated calls for the same newest message send
    // nothing more.
    for (int i = 0; i < 3; ++i) bob->service->markConversationDisplayed(peer.account());
    // Filtered by name, because the app may also send "received" markers, which must not be
    // mistaken for this one.
    auto marker = peer.waitFor(event("marker", "name", "displayed"));
    ASSERT_TRUE(marker) << peer.transcript();
    EXPECT_EQ(marker->get("id").str(), "seen-3");
    EXPECT_TRUE(marker->get("nostore").toBool());

    auto mine = bob->service->sendMessage(peer.account(), false, MessageBody::makeText("看到了"), {});
    // The message is sent before the peer claims to have seen it, so the marker below refers to
    // one that the server already has.
    ASSERT_TRUE(chattest::waitForSendResult(*bob->log, mine.messageId, testsupport::kWaitLimitMs));
    // Written as raw XML because this marker carries an id and no body. It names bob's own
    // message, as only what he sent can be displayed by the peer.
    peer.command(command({{"do", "send"},
                          {"xml", "<message to='" + bobAddress + "' type='chat'><displayed xmlns='" +
                                      "urn:xmpp:chat-markers:0' id='" + mine.messageId + "'/></message>"}}));
    // Something the app answers at once, to know that everything before it has been handled.
    peer.command(
        command({{"do", "send"}, {"to", bobAddress}, {"id", "last"}, {"body", "最后"}, {"receipt", true}}));
    ASSERT_TRUE(peer.waitFor(event("receipt", "id", "last"))) << peer.transcript();
    EXPECT_EQ(peer.all(event("marker", "name", "displayed")).size(), 1u) << "once";
    // The five are the three "seen" messages, bob's own and "last"; the peer's marker would be a
    // sixth if it were stored as a message.
    EXPECT_EQ(bob->service->loadMessages(peer.account(), 10, 1LL << 60).size(), 5u)
        << "a marker is no message";

    const auto storeFile =
        bob->folder.filePath(QString::fromStdString(chat::AccountName::fileName(bob->account) + ".sqlite"));
    // Opened beside the running service, which still has its own connection to the same file, so
    // the check reads what was really written and not what the service holds in memory.
    auto store = chat::ChatStore::open(storeFile.toStdString(), nullptr);
    ASSERT_TRUE(store);
    const auto marks = store->readMarks(peer.account());
    // The two directions are kept apart: this is how far the peer has seen bob's messages, and the
    // next line is how far bob has seen the peer's.
    EXPECT_EQ(marks.peerDisplayed, mine.messageId);
    EXPECT_EQ(marks.displayed, "seen-3");
    // The "last" message is newer but was sent without asking for markers, so it must not move
    // this on.
    EXPECT_EQ(marks.newestMarkable, "seen-3") << "the last one asked for no marker";
}

}  // namespace
