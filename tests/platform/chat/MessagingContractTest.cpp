// Messaging that every chat service shares, run over the in-memory service and the XMPP service
// against the private Prosody: two installations exchange every kind of message, in single and
// group chats, with the extension dictionary intact; receipts; attachments; what arrived while
// logged out; a second device of one account; the local store's operations.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <set>
#include <type_traits>

#include "platform/core/FreedMemory.h"
#include "tests/platform/chat/MessagingBackends.h"
#include "tests/support/EventLoop.h"

namespace {

using chat::BodyKind;
using chat::ChatError;
using chat::DeliveryState;
using chat::DownloadState;
using chat::Message;
using chat::MessageBody;
using chattest::Device;

// Every test gets its own backend and temporary folder. The devices are locals of the test bodies,
// so they are destroyed before these two members, and a service does not outlive the files it was
// given to send.
template <typename Backend>
class MessagingContract : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(files_.isValid());
        // Without its server the Xmpp half fails here, instead of in the middle of a test.
        if constexpr (std::is_same_v<Backend, chattest::XmppBackend>) {
            ASSERT_NE(chattest::PrivateProsody::shared(), nullptr) << "the private chat server did not start";
        }
    }

    std::unique_ptr<Device> device(const std::string& account, bool logIn = true) {
        return chattest::makeDevice(backend_, account, logIn);
    }
    std::string fresh() { return backend_.freshAccount(); }
    // Logs the device in again and waits until it has caught up from every archive it reads
    // (its own and each joined group's).
    bool loginAndCatchUp(Device& d) {
        // The log keeps counting across logins, so the count is taken before this one starts. If
        // the first login left it at 1, the wait needs at least 2, and the service must also be
        // idle, because one finished catch-up does not mean that the other archives are done.
        const int catchUps = d.log->catchUpsFinished;
        auto outcome = chattest::loginAndWait(*d.service, d.account, chattest::PrivateProsody::kPassword);
        EXPECT_FALSE(outcome.error);
        return !outcome.error &&
               testsupport::waitUntil(
                   [&] { return d.log->catchUpsFinished > catchUps && !d.service->isBusy(); },
                   testsupport::kWaitLimitMs);
    }
    std::string file(const std::string& name) const { return files_.path().toStdString() + "/" + name; }
    // A group the application server keeps, with these members.
    static std::string freshGroup() {
        // A part of a new message id keeps group names apart between tests, which matters on the
        // private server because the tests share it and its groups.
        return "group-" + chat::StoredChatService::newMessageId().substr(0, 8);
    }
    void makeGroup(const std::string& groupId, const std::vector<std::string>& accounts) {
        // A fatal assertion in a helper returns from the helper only. The test is marked as
        // failed, but its body runs on after the call.
        ASSERT_TRUE(backend_.makeGroup(groupId, accounts));
    }
    static bool inGroup(const Device& d, const std::string& groupId) {
        auto groups = d.service->joinedGroups();
        return std::any_of(groups.begin(), groups.end(),
                           [&](const chat::ChatGroup& g) { return g.groupId == groupId; });
    }
    // Waits until the device has the group and has settled in it (entered, caught up).
    static bool settledIn(const Device& d, const std::string& groupId) {
        // Being listed is not enough: a message sent while the device is still entering the group
        // could come by the archive instead of live, so the wait also needs the service to be
        // idle.
        return testsupport::waitUntil([&] { return inGroup(d, groupId) && !d.service->isBusy(); },
                                      testsupport::kWaitLimitMs);
    }

    // The extension an installation writes: strings and the one boolean.
    static core::Value ext() {
        // The values are picked for what a transport could spoil: text outside ASCII, a false that
        // must stay a boolean, and an empty string that must not be dropped. The tests compare the
        // whole dictionary, so losing one entry fails them.
        return core::Value::dictionary({{"userHead", "http://127.0.0.1/head/7.png"},
                                        {"nickName", "王小明"},
                                        {"userId", "zel7"},
                                        {"isPlayed", false},
                                        {"emptyValue", ""}});
    }

    // One body of every kind the app sends, with the files it needs.
    std::vector<MessageBody> everyKind() {
        // The files are written before the bodies that name them. Calling this again in one test
        // writes the same paths anew, so bodies from two calls share their files.
        chattest::writePicture(file("photo.png"), 640, 480);
        chattest::writePicture(file("frame.png"), 320, 240);
        chattest::writeBytes(file("movie.mp4"), 300 * 1024, 1);
        chattest::writeBytes(file("voice.m4a"), 20 * 1024, 2);
        chattest::writeBytes(file("notes.pdf"), 50 * 1024, 3);
        return {
            MessageBody::makeText("你好 [):] hello & <b>"),
            MessageBody::makeImage(file("photo.png")),
            MessageBody::makeVideo(file("movie.mp4"), 12, file("frame.png")),
            MessageBody::makeLocation(31.2304, 121.4737, "上海市黄浦区人民大道"),
            MessageBody::makeVoice(file("voice.m4a"), 7),
            MessageBody::makeFile(file("notes.pdf"), "班级通知.pdf"),
            MessageBody::makeCommand("refreshClass"),
        };
    }

    // What a receiver must see of what was sent.
    void expectSameContent(const Message& sent, const Message& got) {
        // Reading front() below needs a body to be there, so a wrong count ends the comparison
        // here. Callers pass the sender's stored message as the expected side, because sending
        // fills in or changes fields such as a picture's name.
        ASSERT_EQ(got.bodies.size(), 1u);
        const auto& a = sent.bodies.front();
        const auto& b = got.bodies.front();
        EXPECT_EQ(b.kind, a.kind);
        EXPECT_EQ(got.ext, sent.ext) << "the extension travels unchanged";
        switch (a.kind) {
            case BodyKind::Text:
            case BodyKind::Command:
                EXPECT_EQ(b.text, a.text);
                break;
            case BodyKind::Location:
                EXPECT_DOUBLE_EQ(b.latitude, a.latitude);
                EXPECT_DOUBLE_EQ(b.longitude, a.longitude);
                EXPECT_EQ(b.address, a.address);
                break;
            // Pictures, movies, voice recordings and files share these checks. A field that a kind
            // does not use must still be equal on both sides. The remote path is only checked for
            // being there, since the receiver needs it to download.
            default:
                EXPECT_EQ(b.displayName, a.displayName);
                EXPECT_EQ(b.fileLength, a.fileLength);
                EXPECT_EQ(b.duration, a.duration);
                EXPECT_DOUBLE_EQ(b.width, a.width);
                EXPECT_DOUBLE_EQ(b.height, a.height);
                EXPECT_FALSE(b.remotePath.empty());
        }
    }

    Backend backend_;
    QTemporaryDir files_;
};

using Backends = testing::Types<chattest::MemoryBackend, chattest::XmppBackend>;
// Each test below is run once per backend. The fixture is a template, so its members are reached
// through this-> in the test bodies.
TYPED_TEST_SUITE(MessagingContract, Backends, chattest::BackendNames);

// The whole set is sent before anything is waited for, so the messages are under way together and
// each must be matched by its id, not by its turn.
TYPED_TEST(MessagingContract, EveryKindArrivesWithItsExtensionAndIsDelivered) {
    auto alice = this->device(this->fresh());
    auto bob = this->device(this->fresh());
    std::vector<Message> sent;
    for (auto body : this->everyKind()) {
        auto m = alice->service->sendMessage(bob->account, false, body, this->ext());
        EXPECT_FALSE(m.messageId.empty());
        // Sending returns at once with the message still on its way. Whether it succeeded comes
        // later through the observer, which is what waitForSendResult waits for.
        EXPECT_EQ(m.deliveryState, DeliveryState::Sending);
        EXPECT_EQ(m.from, alice->account);
        EXPECT_EQ(m.conversation, bob->account);
        sent.push_back(m);
    }
    for (const auto& m : sent) {
        SCOPED_TRACE(static_cast<int>(m.kind()));
        auto got = chattest::waitForArrival(*bob->log, m.messageId);
        ASSERT_TRUE(got) << "never arrived";
        EXPECT_EQ(got->conversation, alice->account);
        EXPECT_EQ(got->from, alice->account);
        EXPECT_FALSE(got->isOutgoing());
        EXPECT_FALSE(got->isGroup);
        EXPECT_EQ(got->deliveryState, DeliveryState::Delivered);
        // The message is read again from the sender's store, because the copy returned by the send
        // was taken while it was still being sent.
        this->expectSameContent(*alice->service->messageWithId(m.messageId), *got);
        auto stored = bob->service->messageWithId(m.messageId);
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->ext, this->ext()) << "kept in the store as it came";

        auto result = chattest::waitForSendResult(*alice->log, m.messageId);
        ASSERT_TRUE(result) << "the sender never heard that the server took it";
        EXPECT_FALSE(result->error);
        EXPECT_EQ(alice->service->messageWithId(m.messageId)->deliveryState, DeliveryState::Delivered);
    }
    // A command comes to its own callback (or with what was caught up at the login).
    auto commands = bob->log->arrivals();
    EXPECT_EQ(std::count_if(commands.begin(), commands.end(),
                            [](const Message& m) { return m.kind() == BodyKind::Command; }),
              1);
    // The command must be missing from the ordinary messages although arrivals() above includes
    // it, or a screen that shows received messages would show commands too.
    EXPECT_TRUE(std::none_of(bob->log->received.begin(), bob->log->received.end(),
                             [](const Message& m) { return m.kind() == BodyKind::Command; }));
    // Seven messages were sent and one of them is a command, so six are unread.
    EXPECT_EQ(bob->service->unreadMessagesCount(alice->account), sent.size() - 1)
        << "a command is never unread";
}

TYPED_TEST(MessagingContract, AttachmentsDownloadByteIdentical) {
    auto alice = this->device(this->fresh());
    auto bob = this->device(this->fresh());
    auto bodies = this->everyKind();
    // One id per kind is enough, as everyKind() holds a single body of each. The four kinds with
    // an attachment end up here: image, video, voice and file.
    std::map<BodyKind, std::string> ids;
    for (const auto& body : bodies) {
        if (body.hasAttachment())
            ids[body.kind] = alice->service->sendMessage(bob->account, false, body, {}).messageId;
    }
    for (const auto& [kind, id] : ids)
        ASSERT_TRUE(chattest::waitForArrival(*bob->log, id)) << static_cast<int>(kind);

    // Thumbnails of pictures and movies, and voice recordings, come by themselves.
    for (auto kind : {BodyKind::Image, BodyKind::Video}) {
        // The arrival of a message and the download of its thumbnail are separate events, so the
        // test has to wait for the second one as well. The store is asked again on each turn,
        // since a message object fetched earlier is a copy and would not change.
        ASSERT_TRUE(testsupport::waitUntil(
            [&] {
                auto m = bob->service->messageWithId(ids[kind]);
                return m && m->bodies[0].thumbnailDownloadState == DownloadState::Downloaded;
            },
            testsupport::kWaitLimitMs))
            << static_cast<int>(kind);
        auto m = *bob->service->messageWithId(ids[kind]);
        EXPECT_TRUE(std::filesystem::exists(m.bodies[0].thumbnailLocalPath));
        EXPECT_GT(m.bodies[0].thumbnailWidth, 0);
    }
    // Waiting for the recording here also keeps the loop below definite: by then the voice is
    // downloaded, and the other kinds must not be.
    ASSERT_TRUE(testsupport::waitUntil(
        [&] {
            return bob->service->messageWithId(ids[BodyKind::Voice])->bodies[0].downloadState ==
                   DownloadState::Downloaded;
        },
        testsupport::kWaitLimitMs));

    for (const auto& [kind, id] : ids) {
        SCOPED_TRACE(static_cast<int>(kind));
        if (kind != BodyKind::Voice) {
            EXPECT_NE(bob->service->messageWithId(id)->bodies[0].downloadState, DownloadState::Downloaded)
                << "not fetched until asked";
        }
        // For the voice this asks for a file that is already there. The request must still answer
        // with the message and no error.
        auto [message, error] = chattest::fetchAndWait(*bob->service, id);
        ASSERT_FALSE(error) << error->description;
        const auto& body = message.bodies.at(0);
        EXPECT_EQ(body.downloadState, DownloadState::Downloaded);
        // The comparison uses the path in the sender's store, not the file the test wrote. A
        // picture is sent as JPEG, so photo.png itself would not match what the receiver gets.
        auto original = alice->service->messageWithId(id)->bodies[0].localPath;
        EXPECT_EQ(chattest::readFile(body.localPath), chattest::readFile(original)) << "byte-identical";
        // Different paths show that the receiver has a file of its own. Without this check a
        // service that merely passed on the sender's path would satisfy the byte comparison.
        EXPECT_NE(body.localPath, original);
        EXPECT_EQ(bob->service->messageWithId(id)->bodies[0].downloadState, DownloadState::Downloaded)
            << "kept in the store";
        // The list also holds changes of other messages and of thumbnails, so the entry is
        // searched for by id and finished state instead of taken from the end.
        auto told = std::find_if(
            bob->log->attachmentChanges.begin(), bob->log->attachmentChanges.end(), [&](const auto& change) {
                return change.message.messageId == id && !change.error &&
                       change.message.bodies[0].downloadState == DownloadState::Downloaded;
            });
        EXPECT_NE(told, bob->log->attachmentChanges.end()) << "observers heard of the download";
    }
    // A thumbnail asked for answers with its file: the sender's own thumbnail, byte for byte.
    for (auto kind : {BodyKind::Image, BodyKind::Video}) {
        SCOPED_TRACE(static_cast<int>(kind));
        // The last argument asks for the thumbnail instead of the full file. It has been
        // downloaded already, so this checks that a repeated request is answered too.
        auto [message, error] = chattest::fetchAndWait(*bob->service, ids[kind], true);
        ASSERT_FALSE(error) << error->description;
        EXPECT_EQ(message.bodies[0].thumbnailDownloadState, DownloadState::Downloaded);
        auto sent = alice->service->messageWithId(ids[kind])->bodies[0].thumbnailLocalPath;
        EXPECT_EQ(chattest::readFile(message.bodies[0].thumbnailLocalPath), chattest::readFile(sent));
    }
    // The picture went as JPEG at the sending quality, named as the app names it.
    auto image = *alice->service->messageWithId(ids[BodyKind::Image]);
    EXPECT_EQ(image.bodies[0].displayName, "image.jpg");
    EXPECT_EQ(image.bodies[0].mimeType, "image/jpeg");
    EXPECT_DOUBLE_EQ(image.bodies[0].width, 640);
    // The limit applies to the longer side. A 640 by 480 picture that keeps its shape fits as 200
    // by 150.
    EXPECT_LE(std::max(image.bodies[0].thumbnailWidth, image.bodies[0].thumbnailHeight), 200);
    EXPECT_FALSE(bob->log->attachmentChanges.empty());
}

TYPED_TEST(MessagingContract, GroupChatCarriesEveryKindWithItsSender) {
    auto alice = this->device(this->fresh());
    auto bob = this->device(this->fresh());
    const std::string group = this->freshGroup();
    // Membership has to be in place before the joins, because a join by an account outside the
    // group is refused.
    this->makeGroup(group, {alice->account, bob->account});
    ASSERT_FALSE(chattest::joinGroupAndWait(*alice->service, group));
    ASSERT_FALSE(chattest::joinGroupAndWait(*bob->service, group));
    ASSERT_EQ(bob->service->joinedGroups().size(), 1u);
    EXPECT_EQ(bob->service->joinedGroups()[0].groupId, group);

    for (auto body : this->everyKind()) {
        auto m = alice->service->sendMessage(group, true, body, this->ext());
        EXPECT_TRUE(m.isGroup);
        SCOPED_TRACE(static_cast<int>(m.kind()));
        auto got = chattest::waitForArrival(*bob->log, m.messageId);
        ASSERT_TRUE(got);
        EXPECT_TRUE(got->isGroup);
        EXPECT_EQ(got->conversation, group);
        // In a group the conversation is the group itself, so the person who wrote the message is
        // found in groupSender.
        EXPECT_EQ(got->groupSender, alice->account);
        this->expectSameContent(*alice->service->messageWithId(m.messageId), *got);
        auto result = chattest::waitForSendResult(*alice->log, m.messageId);
        ASSERT_TRUE(result) << "the room's echo marks it delivered";
        EXPECT_FALSE(result->error);
    }
    auto reply = bob->service->sendMessage(group, true, MessageBody::makeText("收到"), {});
    auto got = chattest::waitForArrival(*alice->log, reply.messageId);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->groupSender, bob->account);
    // The reply came from another device, yet it must be the newest message in the first sender's
    // store, after the seven it sent itself.
    EXPECT_EQ(alice->service->latestMessage(group)->messageId, reply.messageId);

    bool left = false;
    bob->service->asyncLeaveGroup(group, [&](const std::optional<ChatError>& e) {
        EXPECT_FALSE(e);
        left = true;
    });
    ASSERT_TRUE(testsupport::waitUntil([&] { return left; }));
    EXPECT_TRUE(bob->service->joinedGroups().empty());
    // The callback and the observer's notification are two separate signals, so this one gets a
    // wait of its own. Comparing with a list of one also catches a group that is reported as left
    // twice.
    EXPECT_TRUE(testsupport::waitUntil([&] { return bob->log->left == std::vector<std::string>{group}; }));
}

TYPED_TEST(MessagingContract, MessageSentWhileLoggedOutArrivesAtTheNextLoginOnce) {
    auto alice = this->device(this->fresh());
    auto bob = this->device(this->fresh());
    // The receiver has been logged in once before, so the next login is a return to an existing
    // store and must fetch just what came in between.
    ASSERT_FALSE(chattest::logoffAndWait(*bob->service));
    std::vector<std::string> ids;
    for (const char* text : {"第一条", "second"})
        ids.push_back(
            alice->service->sendMessage(bob->account, false, MessageBody::makeText(text), {}).messageId);
    // Delivered once the server has them, while the receiver is still away.
    for (const auto& id : ids) {
        auto result = chattest::waitForSendResult(*alice->log, id);
        ASSERT_TRUE(result);
        EXPECT_FALSE(result->error);
        EXPECT_EQ(alice->service->messageWithId(id)->deliveryState, DeliveryState::Delivered);
    }

    // Both counters are read while the receiver is logged out, so that what the login adds can be
    // told from what came before. Two messages arrive, but the unread change must be reported
    // once, so the expected step is 1 and not 2.
    const int releases = core::FreedMemory::releases();
    const int unreadChanges = bob->log->unreadChanges;
    ASSERT_TRUE(this->loginAndCatchUp(*bob));
    EXPECT_EQ(bob->log->unreadChanges, unreadChanges + 1) << "told once for the batch";
    EXPECT_TRUE(testsupport::waitUntil([&] { return core::FreedMemory::releases() > releases; }))
        << "the catch-up's memory goes back once it is quiet";
    for (const auto& id : ids) {
        EXPECT_EQ(std::count_if(bob->log->offline.begin(), bob->log->offline.end(),
                                [&](const Message& m) { return m.messageId == id; }),
                  1)
            << "caught up once";
        EXPECT_TRUE(bob->service->messageWithId(id));
    }
    // The last argument is an upper limit on the time, here far beyond any message's time, so the
    // call returns the newest messages, up to 50 of them.
    EXPECT_EQ(bob->service->loadMessages(alice->account, 50, 1LL << 60).size(), 2u);
    EXPECT_EQ(bob->service->unreadMessagesCount(alice->account), 2u);

    // Again: nothing new, nothing twice.
    ASSERT_FALSE(chattest::logoffAndWait(*bob->service));
    ASSERT_TRUE(this->loginAndCatchUp(*bob));
    EXPECT_EQ(bob->service->loadMessages(alice->account, 50, 1LL << 60).size(), 2u);
    // This list is not emptied at a logoff. It holds two entries from the first catch-up, and a
    // message fetched again would make it longer.
    EXPECT_EQ(bob->log->offline.size(), 2u);
}

// Follows one member through three ways of getting group messages: added later, returning after an
// absence, and live. After each step the earlier messages must still be there exactly once.
TYPED_TEST(MessagingContract, GroupHistoryComesFromTheRoomsArchiveOnce) {
    auto alice = this->device(this->fresh());
    auto bob = this->device(this->fresh());
    const std::string group = this->freshGroup();
    this->makeGroup(group, {alice->account});
    ASSERT_TRUE(this->settledIn(*alice, group));
    auto said = [&](const char* text) {
        return alice->service->sendMessage(group, true, MessageBody::makeText(text), {}).messageId;
    };
    auto groupMessages = [&] {
        std::vector<std::string> ids;
        for (const auto& m : bob->service->loadMessages(group, 50, 1LL << 60)) ids.push_back(m.messageId);
        return ids;
    };
    auto timesCaughtUp = [&](const std::string& id) {
        return std::count_if(bob->log->offline.begin(), bob->log->offline.end(),
                             [&](const Message& m) { return m.messageId == id; });
    };
    const auto early = said("开会前");
    // The room must have the message before the second account is added. Otherwise it could reach
    // the new member live and the archive would not be tested.
    ASSERT_TRUE(chattest::waitForSendResult(*alice->log, early));

    // A member added later reads what was said before from the room's archive, without
    // opening the group.
    this->makeGroup(group, {alice->account, bob->account});
    // The new member has been online the whole time, so the change of membership alone must bring
    // the group and its history, with no new login.
    ASSERT_TRUE(chattest::waitForArrival(*bob->log, early, testsupport::kWaitLimitMs));
    EXPECT_EQ(bob->service->messageWithId(early)->groupSender, alice->account);

    // What the room heard while the member was signed out comes at the next login, once.
    ASSERT_FALSE(chattest::logoffAndWait(*bob->service));
    // Elements of a braced list are evaluated from left to right, so the first text is sent before
    // the second. The order checked further down depends on that.
    const std::vector<std::string> whileAway = {said("第一条"), said("second")};
    for (const auto& id : whileAway) ASSERT_TRUE(chattest::waitForSendResult(*alice->log, id));
    ASSERT_TRUE(this->loginAndCatchUp(*bob));
    for (const auto& id : whileAway) {
        ASSERT_TRUE(chattest::waitForArrival(*bob->log, id));
        EXPECT_EQ(timesCaughtUp(id), 1);
        EXPECT_EQ(bob->service->messageWithId(id)->groupSender, alice->account);
    }
    EXPECT_EQ(timesCaughtUp(early), 1) << "not again";
    // loadMessages returns the oldest message first, so the early one leads and the two sent
    // during the absence follow in the order of sending.
    EXPECT_EQ(groupMessages(), (std::vector<std::string>{early, whileAway[0], whileAway[1]}));
    // One message from before joining and two from the absence make three. Nothing was marked as
    // read, and the logoff must not change that.
    EXPECT_EQ(bob->service->unreadMessagesCount(group), 3u);
    ASSERT_EQ(bob->service->joinedGroups().size(), 1u) << "still a member after the login";

    // Live again in the room.
    const auto live = said("live");
    ASSERT_TRUE(chattest::waitForArrival(*bob->log, live));

    // Another login brings nothing twice.
    ASSERT_FALSE(chattest::logoffAndWait(*bob->service));
    // Taken after the logoff and before the login, so the difference is what this login alone
    // adds. The group then holds four messages: the early one, the two from the absence and the
    // live one.
    const auto caughtBefore = bob->log->offline.size();
    ASSERT_TRUE(this->loginAndCatchUp(*bob));
    EXPECT_EQ(bob->log->offline.size(), caughtBefore);
    EXPECT_EQ(groupMessages().size(), 4u);
}

TYPED_TEST(MessagingContract, MemberWhoNeverOpenedAGroupGetsItsMessagesWhileOnlineAndAtLogin) {
    auto alice = this->device(this->fresh());
    auto bob = this->device(this->fresh());
    const auto group = this->freshGroup();
    this->makeGroup(group, {alice->account, bob->account});
    // Neither opens it: the application server's list of the account's groups brings it.
    ASSERT_TRUE(this->settledIn(*alice, group));
    // Both members must have settled before anything is said, so that the message comes live to a
    // member who is online.
    ASSERT_TRUE(this->settledIn(*bob, group));
    auto live = alice->service->sendMessage(group, true, MessageBody::makeText("家长会改到周五"), {});
    ASSERT_TRUE(chattest::waitForArrival(*bob->log, live.messageId, testsupport::kWaitLimitMs));
    auto rows = bob->service->loadAllConversationsFromDatabase();
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.front().peer, group) << "a row of its own";
    EXPECT_TRUE(rows.front().isGroup);
    EXPECT_EQ(bob->service->unreadMessagesCount(group), 1u);
    EXPECT_EQ(bob->service->totalUnreadMessagesCount(), 1u) << "the badge counts it";

    // Away, a meeting is called and both groups speak; the next login brings all of it.
    ASSERT_FALSE(chattest::logoffAndWait(*bob->service));
    const auto meeting = this->freshGroup();
    this->makeGroup(meeting, {alice->account, bob->account});
    // The sender has to be inside the new group before speaking there. The other member is logged
    // out and learns of the group and of its message at the same login.
    ASSERT_TRUE(this->settledIn(*alice, meeting));
    std::vector<Message> whileAway = {
        alice->service->sendMessage(meeting, true, MessageBody::makeText("会议开始"), {}),
        alice->service->sendMessage(group, true, MessageBody::makeText("收到请回复"), {})};
    // The server must have both messages before the login starts, or the catch-up could finish too
    // early and the checks without a wait below would fail by chance.
    for (const auto& m : whileAway)
        ASSERT_TRUE(chattest::waitForSendResult(*alice->log, m.messageId, testsupport::kWaitLimitMs));
    ASSERT_TRUE(this->loginAndCatchUp(*bob));
    for (const auto& m : whileAway) {
        // Read straight from the store without waiting for an arrival: once loginAndCatchUp has
        // returned, the messages must already be there.
        auto got = bob->service->messageWithId(m.messageId);
        ASSERT_TRUE(got) << "caught up before the login was idle";
        EXPECT_EQ(got->conversation, m.conversation);
        EXPECT_EQ(got->groupSender, alice->account);
    }
    EXPECT_TRUE(this->inGroup(*bob, meeting));
    EXPECT_EQ(bob->service->unreadMessagesCount(meeting), 1u);
    // The group had one unread message and gets one more, which makes 2. With the single one of
    // the meeting the total is 3.
    EXPECT_EQ(bob->service->unreadMessagesCount(group), 2u);
    EXPECT_EQ(bob->service->totalUnreadMessagesCount(), 3u);
    std::set<std::string> peers;
    for (const auto& c : bob->service->loadAllConversationsFromDatabase()) peers.insert(c.peer);
    EXPECT_TRUE(peers.count(meeting) && peers.count(group));
}

TYPED_TEST(MessagingContract, AccountOutsideAGroupCannotJoinItOrHearIt) {
    auto alice = this->device(this->fresh());
    auto carol = this->device(this->fresh());
    const auto group = this->freshGroup();
    this->makeGroup(group, {alice->account});
    ASSERT_TRUE(this->settledIn(*alice, group));
    auto refused = chattest::joinGroupAndWait(*carol->service, group);
    ASSERT_TRUE(refused) << "not a member";
    EXPECT_FALSE(this->inGroup(*carol, group));
    auto said = alice->service->sendMessage(group, true, MessageBody::makeText("只给成员"), {});
    // The message is known to be on the server before the outsider logs in again. Its absence
    // afterwards therefore means that it was withheld and not merely late.
    ASSERT_TRUE(chattest::waitForSendResult(*alice->log, said.messageId, testsupport::kWaitLimitMs));
    ASSERT_FALSE(chattest::logoffAndWait(*carol->service));
    ASSERT_TRUE(this->loginAndCatchUp(*carol));
    // Both ways of finding it are tried, by its id and by the group's conversation, so a message
    // stored under another conversation would be noticed as well.
    EXPECT_FALSE(carol->service->messageWithId(said.messageId));
    EXPECT_TRUE(carol->service->loadMessages(group, 10, 1LL << 60).empty());
}

TYPED_TEST(MessagingContract, SecondDeviceOfAnAccountKeepsTheSameConversation) {
    const auto account = this->fresh();
    // The two devices share the account but not the storage folder, so whatever the tablet knows
    // of the phone's messages has come through the service.
    auto phone = this->device(account);
    auto tablet = this->device(account);
    auto bob = this->device(this->fresh());

    auto mine = phone->service->sendMessage(bob->account, false, MessageBody::makeText("from the phone"),
                                            this->ext());
    auto copy = chattest::waitForArrival(*tablet->log, mine.messageId);
    ASSERT_TRUE(copy) << "the other device hears what this one sent";
    // The message arrives at the tablet but was written by its own account. It must count as
    // outgoing and belong to the conversation with the other person, not to one with the account
    // itself.
    EXPECT_TRUE(copy->isOutgoing());
    EXPECT_EQ(copy->conversation, bob->account);
    EXPECT_EQ(copy->ext, this->ext());
    // The reply waits until the first message has reached everyone, so that both devices can be
    // expected to hold the two messages in the same order.
    ASSERT_TRUE(chattest::waitForArrival(*bob->log, mine.messageId));

    auto reply = bob->service->sendMessage(account, false, MessageBody::makeText("to both"), {});
    ASSERT_TRUE(chattest::waitForArrival(*phone->log, reply.messageId));
    ASSERT_TRUE(chattest::waitForArrival(*tablet->log, reply.messageId));

    // Compares id, direction and text in the order they are stored. Times and delivery states are
    // left out of the comparison.
    auto contents = [&](Device& d) {
        std::vector<std::tuple<std::string, int, std::string>> list;
        for (const auto& m : d.service->loadMessages(bob->account, 50, 1LL << 60))
            list.emplace_back(m.messageId, static_cast<int>(m.direction), m.bodies.at(0).text);
        return list;
    };
    EXPECT_EQ(contents(*phone), contents(*tablet));
    EXPECT_EQ(contents(*phone).size(), 2u);
}

TYPED_TEST(MessagingContract, UploadRefusedForSizeFailsTheMessageWithTheReason) {
    auto alice = this->device(this->fresh());
    auto bob = this->device(this->fresh());
    // Past the server's limit (64 MiB), without writing that much: a file with a hole.
    {
        // The stream is a temporary that creates the file and closes it at the end of the
        // statement, so the resize works on a closed file. The size is 67108865 bytes, one more
        // than the limit of 67108864.
        std::ofstream(this->file("huge.mp4"));
        std::filesystem::resize_file(this->file("huge.mp4"), (64LL << 20) + 1);
    }
    auto m = alice->service->sendMessage(bob->account, false,
                                         MessageBody::makeVideo(this->file("huge.mp4"), 70), {});
    auto result = chattest::waitForSendResult(*alice->log, m.messageId);
    ASSERT_TRUE(result);
    ASSERT_TRUE(result->error);
    EXPECT_EQ(result->error->code, ChatError::AttachmentTooLarge) << result->error->description;
    // The failure has to be stored as well as reported, since the stored state is what a later
    // resend starts from.
    EXPECT_EQ(alice->service->messageWithId(m.messageId)->deliveryState, DeliveryState::Failed);
    // There is no event to wait for when nothing should arrive, so the event loop runs for a short
    // while to give a wrong delivery the chance to show up.
    testsupport::spinEventLoop(50);
    EXPECT_TRUE(bob->log->arrivals().empty());
}

TYPED_TEST(MessagingContract, ResendSendsAFailedMessageWithItsExtension) {
    auto alice = this->device(this->fresh());
    auto bob = this->device(this->fresh());
    // The failed message is put into the store by hand instead of making a real send fail. No id
    // is set, so the test uses the one in the stored copy that insertMessage returns.
    Message failed;
    failed.conversation = failed.to = bob->account;
    failed.from = alice->account;
    failed.direction = chat::Direction::Outgoing;
    failed.deliveryState = DeliveryState::Failed;
    failed.isRead = true;
    failed.bodies.push_back(MessageBody::makeText("try again"));
    failed.ext = this->ext();
    auto stored = alice->service->insertMessage(failed);
    ASSERT_TRUE(stored);

    auto again = alice->service->resendMessage(stored->messageId);
    ASSERT_TRUE(again);
    EXPECT_NE(again->deliveryState, DeliveryState::Failed);
    // The receiver is asked for the id of the stored message, so a resend has to keep that id and
    // not send a new message in its place.
    auto got = chattest::waitForArrival(*bob->log, stored->messageId);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->ext, this->ext());
    auto result = chattest::waitForSendResult(*alice->log, stored->messageId);
    ASSERT_TRUE(result);
    EXPECT_FALSE(result->error);
    EXPECT_FALSE(alice->service->resendMessage("no-such-id"));
}

TYPED_TEST(MessagingContract, LocalStoreOperations) {
    auto me = this->device(this->fresh());
    auto& service = *me->service;
    // Inserts a message with a chosen time straight into the store. Nothing is sent, so the peers
    // need not exist and the order of the messages is known beforehand.
    auto incoming = [&](const std::string& peer, long long time, const std::string& text) {
        Message m;
        m.conversation = m.from = peer;
        m.to = me->account;
        m.timestamp = time;
        m.bodies.push_back(MessageBody::makeText(text));
        return *service.insertMessage(m);
    };
    auto a1 = incoming("zel901", 1000, "a1");
    auto a2 = incoming("zel901", 2000, "a2");
    auto b1 = incoming("zel902", 3000, "b1");
    service.conversationForChatter("zel903", false);  // no messages yet

    auto list = service.loadAllConversationsFromDatabase();
    ASSERT_EQ(list.size(), 3u);
    // The rows follow the time of their newest message: 3000 for zel902, then 2000 for zel901. A
    // conversation without messages has no such time and goes to the end.
    EXPECT_EQ(list[0].peer, "zel902") << "newest first";
    EXPECT_EQ(list[1].peer, "zel901");
    EXPECT_EQ(list[2].peer, "zel903") << "without messages last";
    EXPECT_EQ(service.conversations().size(), 3u);

    EXPECT_EQ(service.unreadMessagesCount("zel901"), 2u);
    EXPECT_EQ(service.totalUnreadMessagesCount(), 3u);
    EXPECT_EQ(service.latestMessage("zel901")->messageId, a2.messageId);
    EXPECT_EQ(service.firstMessage("zel901")->messageId, a1.messageId);
    EXPECT_FALSE(service.latestMessage("zel903"));
    // Both messages, at 1000 and 2000, lie before 2001, but the limit is one. The page must keep
    // the newer one, or scrolling back would skip messages.
    auto page = service.loadMessages("zel901", 1, 2001);
    ASSERT_EQ(page.size(), 1u);
    EXPECT_EQ(page[0].messageId, a2.messageId) << "the newest before the time";

    // Remembered before the messages are marked, because inserting them may already have raised
    // the count. Marking zel901 takes two of the three unread messages away, which leaves the one
    // of zel902.
    int changes = me->log->unreadChanges;
    EXPECT_TRUE(service.markAllMessagesAsRead("zel901"));
    EXPECT_EQ(service.unreadMessagesCount("zel901"), 0u);
    EXPECT_EQ(service.totalUnreadMessagesCount(), 1u);
    EXPECT_TRUE(testsupport::waitUntil([&] { return me->log->unreadChanges > changes; }));

    auto played = core::Value::dictionary({{"isPlayed", true}});
    // The new dictionary replaces the old one whole; it is not merged into it.
    EXPECT_TRUE(service.updateMessageExt(a1.messageId, played));
    EXPECT_EQ(service.messageWithId(a1.messageId)->ext, played);
    auto groupExt = core::Value::dictionary({{"groupSubject", "三班家长"}, {"isPublic", false}});
    EXPECT_TRUE(service.setConversationExt("zel903", groupExt));
    // Index 2 is still zel903: changing a conversation's extension must not move its row.
    EXPECT_EQ(service.loadAllConversationsFromDatabase()[2].ext, groupExt);

    // The message exists, but under zel901. A wrong conversation must make the call fail and leave
    // the message in place, which the successful removal on the next line confirms.
    EXPECT_FALSE(service.removeMessage("zel902", a1.messageId)) << "not that conversation's";
    EXPECT_TRUE(service.removeMessage("zel901", a1.messageId));
    EXPECT_FALSE(service.messageWithId(a1.messageId));
    // Emptying a conversation keeps its row. The later counts rely on it: zel901 is one of the two
    // rows left when zel902 goes, and the only one at the end.
    EXPECT_TRUE(service.removeAllMessages("zel901"));
    EXPECT_FALSE(service.latestMessage("zel901"));

    // Removed with its messages kept, a conversation comes back with them.
    EXPECT_TRUE(service.removeConversation("zel902", false));
    EXPECT_EQ(service.loadAllConversationsFromDatabase().size(), 2u);
    EXPECT_TRUE(service.messageWithId(b1.messageId));
    service.conversationForChatter("zel902", false);
    EXPECT_EQ(service.loadMessages("zel902", 10, 1LL << 60).size(), 1u);
    // With true the messages are deleted too, so b1 can no longer be found even by its id. That
    // also takes the last unread message out of the total.
    EXPECT_TRUE(service.removeConversations({"zel902", "zel903"}, true));
    EXPECT_FALSE(service.messageWithId(b1.messageId));
    EXPECT_EQ(service.loadAllConversationsFromDatabase().size(), 1u);
    EXPECT_EQ(service.totalUnreadMessagesCount(), 0u);
}

TYPED_TEST(MessagingContract, WithoutALoginNothingIsSentOrStored) {
    auto device = this->device(this->fresh(), false);
    auto& service = *device->service;
    // The call still returns a message, already marked as failed, and the observer still gets a
    // result for its id. A screen can thus treat this like any other failed send.
    auto m = service.sendMessage("zel902", false, MessageBody::makeText("hi"), {});
    EXPECT_EQ(m.deliveryState, DeliveryState::Failed);
    auto result = chattest::waitForSendResult(*device->log, m.messageId);
    ASSERT_TRUE(result);
    ASSERT_TRUE(result->error);
    EXPECT_EQ(result->error->code, ChatError::NotLoggedIn);
    EXPECT_TRUE(service.loadMessages("zel902", 10, 1LL << 60).empty());
    // Without a login an insert is refused too, so it returns nothing and the failed message is
    // not kept.
    EXPECT_FALSE(service.insertMessage(m));
    auto [message, error] = chattest::fetchAndWait(service, m.messageId);
    ASSERT_TRUE(error);
    // The message was not stored, so the fetch reports that it cannot be found and not that the
    // login is missing.
    EXPECT_EQ(error->code, ChatError::MessageNotFound);
    EXPECT_TRUE(service.loadAllConversationsFromDatabase().empty());
}

TYPED_TEST(MessagingContract, FetchingWhatAMessageDoesNotHaveSaysSo) {
    auto alice = this->device(this->fresh());
    auto m = alice->service->sendMessage("zel902", false, MessageBody::makeText("no file"), {});
    // The message exists but has neither a file nor a thumbnail. Both requests must end with an
    // error, the same code as for an unknown id, and not leave the caller without an answer.
    for (bool thumbnail : {false, true}) {
        auto [message, error] = chattest::fetchAndWait(*alice->service, m.messageId, thumbnail);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code, ChatError::MessageNotFound);
    }
}

}  // namespace
