// The row model built from every kind of service message.
#include <gtest/gtest.h>

#include "platform/chat/ChatService.h"
#include "src/chat/model/MessageModelManager.h"
#include "tests/src/chat/messages/ChatTestService.h"

namespace {

// Fills in the addresses as zel1's installation would see them: the conversation is always the
// other side, so both zel2 to zel1 and zel1 to zel2 belong to conversation zel2. The id is made of
// sender and kind, so two texts from one sender share it; that does no harm while these messages
// are not put in a store.
chat::Message message(chat::MessageBody body, const std::string& from, chat::Direction direction) {
    chat::Message m;
    // The kind has to be read before body is moved into bodies further down.
    m.messageId = "m-" + from + "-" + std::to_string(int(body.kind));
    m.from = from;
    m.to = from == "zel1" ? "zel2" : "zel1";
    m.conversation = m.to == "zel1" ? from : m.to;
    m.direction = direction;
    m.bodies.push_back(std::move(body));
    return m;
}

chat::Message incoming(chat::MessageBody body) {
    return message(std::move(body), "zel2", chat::Direction::Incoming);
}
chat::Message outgoing(chat::MessageBody body) {
    auto m = message(std::move(body), "zel1", chat::Direction::Outgoing);
    // A test that needs another state sets it afterwards; status 1 in the last test comes from
    // this one.
    m.deliveryState = chat::DeliveryState::Sending;
    return m;
}

// No service is installed for these cases, so each passes the account itself as the second
// argument.
class MessageModelTest : public testing::Test {
  protected:
    // Only named: the model reads no picture.
    std::string thumb = "/files/thumb.jpg";
};

TEST_F(MessageModelTest, TextTurnsCodesBackIntoFaces) {
    auto m =
        MessageModelManager::modelWithMessage(incoming(chat::MessageBody::makeText("好的[):][(D)]")), "zel1");
    EXPECT_EQ(m->type, 1);
    EXPECT_EQ(m->content, "好的😊👍");
    EXPECT_FALSE(m->isSender);
    // The helper sets no delivery state on incoming messages; 2 is the fixed status of a row that
    // is not the user's own.
    EXPECT_EQ(m->status, 2);
    EXPECT_EQ(m->username, "zel2");
    EXPECT_FALSE(m->isPlaying);
}

TEST_F(MessageModelTest, OwnMessageKeepsItsDeliveryState) {
    for (auto state : {chat::DeliveryState::Pending, chat::DeliveryState::Sending,
                       chat::DeliveryState::Delivered, chat::DeliveryState::Failed}) {
        auto msg = outgoing(chat::MessageBody::makeText("hi"));
        msg.deliveryState = state;
        auto m = MessageModelManager::modelWithMessage(msg, "zel1");
        EXPECT_TRUE(m->isSender);
        // The row holds the enumerator's number, so reordering DeliveryState would change what a
        // given status means to code that compares numbers.
        EXPECT_EQ(m->status, int(state));
    }
}

TEST_F(MessageModelTest, WithoutAnAccountEverythingIsIncoming) {
    // The message says Outgoing and Failed, but with an empty account the row is not the user's:
    // the direction does not make it so, and the failed state gives way to 2.
    auto msg = outgoing(chat::MessageBody::makeText("hi"));
    msg.deliveryState = chat::DeliveryState::Failed;
    auto m = MessageModelManager::modelWithMessage(msg, "");
    EXPECT_FALSE(m->isSender);
    EXPECT_EQ(m->status, 2);
}

TEST_F(MessageModelTest, GroupMessageIsFromItsMember) {
    auto msg = incoming(chat::MessageBody::makeText("hi"));
    msg.isGroup = true;
    // In a group message from holds the group's id and the member is in groupSender, so the name
    // must be taken from there; otherwise every row would carry g100.
    msg.from = "g100";
    msg.groupSender = "zel5";
    auto m = MessageModelManager::modelWithMessage(msg, "zel1");
    EXPECT_TRUE(m->isChatGroup);
    EXPECT_EQ(m->username, "zel5");
}

TEST_F(MessageModelTest, MessageWithoutBodyHasNoBubbleFields) {
    // bodies is empty here, so the builder must not read a first body without looking. Type 0 is
    // the result, while the kinds with a body give 1 to 7.
    chat::Message msg;
    msg.messageId = "x";
    msg.from = "zel2";
    auto m = MessageModelManager::modelWithMessage(msg, "zel1");
    EXPECT_EQ(m->type, 0);
    EXPECT_EQ(m->messageBody.kind, chat::BodyKind::None);
    EXPECT_TRUE(m->content.empty());
    EXPECT_TRUE(m->thumbnailPath.empty());
}

TEST_F(MessageModelTest, FileTakesItsNameAndSizeAndCommandNothing) {
    auto body = chat::MessageBody::makeFile("/x/a.pdf", "a.pdf");
    body.fileLength = 48213;
    body.remotePath = "https://upload.localhost/a.pdf";
    auto file = MessageModelManager::modelWithMessage(incoming(body), "zel1");
    EXPECT_EQ(file->type, 6);
    EXPECT_EQ(file->fileName, "a.pdf");
    EXPECT_EQ(file->fileSize, 48213);
    EXPECT_EQ(file->remotePath, body.remotePath);
    auto command =
        MessageModelManager::modelWithMessage(incoming(chat::MessageBody::makeCommand("refresh")), "zel1");
    // The command's text, refresh, is not copied to content, so it cannot appear as something the
    // peer wrote.
    EXPECT_EQ(command->type, 7);
    EXPECT_TRUE(command->content.empty());
}

TEST_F(MessageModelTest, ImagesOwnAndReceived) {
    // Every path and both sizes are set, and the same body is used for each side, so differences
    // between the rows come from the direction and the sender alone.
    chat::MessageBody body;
    body.kind = chat::BodyKind::Image;
    body.width = 640;
    body.height = 480;
    body.thumbnailWidth = 200;
    body.thumbnailHeight = 150;
    body.localPath = "/files/big.jpg";
    body.remotePath = "http://upload/big.jpg";
    body.thumbnailLocalPath = thumb;

    auto own = MessageModelManager::modelWithMessage(outgoing(body), "zel1");
    EXPECT_EQ(own->type, 2);
    EXPECT_EQ(own->size, (ui::Size{640, 480}));
    EXPECT_EQ(own->thumbnailSize, (ui::Size{200, 150}));
    EXPECT_EQ(own->localPath, "/files/big.jpg");
    EXPECT_EQ(own->thumbnailPath, thumb);
    // The body does have a remote path, but an own picture leaves the URL empty; only the received
    // row below carries it.
    EXPECT_TRUE(own->imageRemoteURL.empty());

    auto received = MessageModelManager::modelWithMessage(incoming(body), "zel1");
    EXPECT_EQ(received->thumbnailPath, thumb);
    EXPECT_EQ(received->imageRemoteURL, "http://upload/big.jpg");

    // localPath still names the big picture, yet it is not taken as a substitute: the thumbnail
    // path stays empty until there is a thumbnail.
    body.thumbnailLocalPath.clear();
    auto notYet = MessageModelManager::modelWithMessage(incoming(body), "zel1");
    EXPECT_TRUE(notYet->thumbnailPath.empty());
}

TEST_F(MessageModelTest, VideoCarriesItsSizeAndThumbnailTwice) {
    // The video file's own path does not reach localPath, which holds the thumbnail as
    // thumbnailPath does. The body sets no thumbnail size either, so 320 by 240 serves for both
    // sizes.
    auto body = chat::MessageBody::makeVideo("/x/v.mp4", 12, thumb);
    body.width = 320;
    body.height = 240;
    auto m = MessageModelManager::modelWithMessage(incoming(body), "zel1");
    EXPECT_EQ(m->type, 3);
    EXPECT_EQ(m->size, (ui::Size{320, 240}));
    EXPECT_EQ(m->thumbnailSize, m->size);
    EXPECT_EQ(m->localPath, thumb);
    EXPECT_EQ(m->thumbnailPath, thumb);
}

TEST_F(MessageModelTest, LocationTakesAddressAndCoordinate) {
    auto m = MessageModelManager::modelWithMessage(
        incoming(chat::MessageBody::makeLocation(39.9, 116.4, "北京市东城区")), "zel1");
    EXPECT_EQ(m->type, 4);
    EXPECT_EQ(m->address, "北京市东城区");
    EXPECT_DOUBLE_EQ(m->latitude, 39.9);
    EXPECT_DOUBLE_EQ(m->longitude, 116.4);
}

TEST_F(MessageModelTest, VoicePlayedMarkFromTheExtension) {
    auto body = chat::MessageBody::makeVoice("/x/a.m4a", 7);
    body.remotePath = "http://upload/a.m4a";
    auto played = incoming(body);
    // The mark is read from the extension, so a voice already heard stays played when its row is
    // built again.
    played.ext = core::Value::dictionary({{"isPlayed", true}, {"userHead", "h"}});
    auto m = MessageModelManager::modelWithMessage(played, "zel1");
    EXPECT_EQ(m->type, 5);
    EXPECT_EQ(m->time, 7);
    EXPECT_TRUE(m->isPlayed);
    EXPECT_EQ(m->localPath, "/x/a.m4a");
    EXPECT_EQ(m->remotePath, "http://upload/a.m4a");

    auto lacking = incoming(body);
    // A dictionary without isPlayed counts as not played, and nothing is added to it. Only a null
    // extension gets the mark written, as the store test below shows.
    lacking.ext = core::Value::dictionary({{"userHead", "h"}});
    auto n = MessageModelManager::modelWithMessage(lacking, "zel1");
    EXPECT_FALSE(n->isPlayed);
    EXPECT_EQ(n->message.ext, lacking.ext) << "a dictionary without the key is kept as it is";
}

TEST(MessageModelService, VoiceWithoutExtensionGetsTheMarkSavedInTheStore) {
    // This case needs an installed service, because the builder writes the new mark to the store
    // through it.
    chatmessagestest::InstalledChat chat("zel1");
    chat::Message voice;
    voice.from = "zel2";
    voice.to = "zel1";
    voice.conversation = "zel2";
    voice.bodies.push_back(chat::MessageBody::makeVoice("/x/a.m4a", 3));
    // voice was given no id, so everything after this works with the stored copy and the id it
    // carries.
    auto stored = chat.service->insertMessage(voice);
    ASSERT_TRUE(stored);
    ASSERT_TRUE(stored->ext.isNull());

    auto m = MessageModelManager::modelWithMessage(*stored);
    EXPECT_FALSE(m->isSender);
    EXPECT_FALSE(m->isPlayed);
    EXPECT_EQ(m->message.ext, core::Value::dictionary({{"isPlayed", false}}));
    // Read afresh from the store: a mark set only on the model's copy of the message would not
    // show here.
    auto again = chat.service->messageWithId(stored->messageId);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->ext, core::Value::dictionary({{"isPlayed", false}}));
}

TEST(MessageModelService, TheServiceAccountDecidesTheSide) {
    chatmessagestest::InstalledChat chat("zel1");
    // No account is passed, so the one logged in on the service, zel1, is compared with the
    // sender.
    auto m = MessageModelManager::modelWithMessage(outgoing(chat::MessageBody::makeText("hi")));
    EXPECT_TRUE(m->isSender);
    EXPECT_EQ(m->status, 1);
}

}  // namespace
