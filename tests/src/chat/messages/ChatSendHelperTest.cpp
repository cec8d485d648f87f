// Messages of each kind as the send helper builds them, and what the peer's model shows.
#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>

#include "src/chat/model/MessageModelManager.h"
#include "src/chat/sending/ChatSendHelper.h"
#include "tests/platform/chat/ChatTestHelpers.h"
#include "tests/src/chat/messages/ChatTestService.h"
#include "tests/support/EventLoop.h"

namespace {

const core::Value kExt = core::Value::dictionary({{"userHead", "http://h/1.jpg"}, {"nickName", "王妈妈"}});

// zel1 sends through the installed service, and zel2 listens on a second one on the same hub. The
// observer is attached before a test sends, so the first message cannot be missed.
class ChatSendHelperTest : public testing::Test {
  protected:
    ChatSendHelperTest() : chat("zel1") {
        auto& peer = chat.peer("zel2");
        peer.addObserver(log);
    }
    // The message as the peer's installation received it.
    chat::Message receivedByPeer() {
        // Waits for the log to fill. On a timeout the expectation fails and an empty message is
        // returned, because back() on an empty list would be undefined.
        EXPECT_TRUE(testsupport::waitUntil([&] { return !log->received.empty(); }));
        return log->received.empty() ? chat::Message{} : log->received.back();
    }
    chatmessagestest::InstalledChat chat;
    // Declared after chat, yet usable in the constructor's body, because both members are
    // initialised before that body runs.
    std::shared_ptr<chattest::MessageLog> log = std::make_shared<chattest::MessageLog>();
};

TEST_F(ChatSendHelperTest, TextGoesWithFaceCodesAndComesBackAsTyped) {
    auto sent = ChatSendHelper::sendTextMessageWithString("ab 😊😍", "zel2", false, false, kExt);
    ASSERT_EQ(sent.bodies.size(), 1u);
    EXPECT_EQ(sent.bodies[0].kind, chat::BodyKind::Text);
    // Each face is replaced on its own with nothing put between: 😊 gives [):] and 😍 gives [({)],
    // while the letters and the space pass through.
    EXPECT_EQ(sent.bodies[0].text, "ab [):][({)]");
    EXPECT_EQ(sent.ext, kExt);
    // The helper returns without waiting for delivery, so either unfinished state is accepted.
    EXPECT_TRUE(sent.deliveryState == chat::DeliveryState::Sending ||
                sent.deliveryState == chat::DeliveryState::Pending);
    auto received = receivedByPeer();
    EXPECT_EQ(received.ext, kExt) << "the extension reaches the peer with the first message";
    // The model is built with zel2 as the account, so this is the receiving side turning the codes
    // back into faces.
    EXPECT_EQ(MessageModelManager::modelWithMessage(received, "zel2")->content, "ab 😊😍");
}

TEST_F(ChatSendHelperTest, PictureIsSentAsImageJpg) {
    QImage pixels(64, 48, QImage::Format_RGB32);
    pixels.fill(Qt::blue);
    auto sent = ChatSendHelper::sendImageMessageWithImage(std::make_shared<ui::Image>(pixels), "zel2", false,
                                                          false, kExt);
    ASSERT_EQ(sent.kind(), chat::BodyKind::Image);
    EXPECT_EQ(sent.bodies[0].displayName, "image.jpg");
    auto received = receivedByPeer();
    EXPECT_EQ(received.kind(), chat::BodyKind::Image);
    // 64 is the width of the QImage above; the peer learns the size from the body.
    EXPECT_EQ(received.bodies[0].width, 64);
}

TEST_F(ChatSendHelperTest, LocationVoiceAndVideoBodies) {
    auto location =
        ChatSendHelper::sendLocationLatitude(31.2, 121.5, "上海市黄浦区", "zel2", false, false, kExt);
    ASSERT_EQ(location.kind(), chat::BodyKind::Location);
    EXPECT_EQ(location.bodies[0].address, "上海市黄浦区");
    EXPECT_DOUBLE_EQ(location.bodies[0].latitude, 31.2);
    EXPECT_DOUBLE_EQ(location.bodies[0].longitude, 121.5);
    EXPECT_EQ(location.ext, kExt);

    QTemporaryDir dir;
    const std::string voicePath = (dir.path() + "/v.m4a").toStdString();
    QFile voiceFile(QString::fromStdString(voicePath));
    ASSERT_TRUE(voiceFile.open(QIODevice::WriteOnly));
    // The bytes need not be sound: the expected duration of 4 is the number given to makeVoice,
    // not one measured from the file.
    voiceFile.write("not really sound");
    voiceFile.close();
    auto voice = ChatSendHelper::sendVoice(chat::MessageBody::makeVoice(voicePath, 4), "g1", true, false, {});
    EXPECT_EQ(voice.kind(), chat::BodyKind::Voice);
    EXPECT_EQ(voice.bodies[0].duration, 4);
    EXPECT_TRUE(voice.isGroup);
    EXPECT_TRUE(voice.ext.isNull()) << "no extension given, none set";

    // The voice file serves again here, since the kind and the length of 9 come from the body the
    // caller made.
    auto video =
        ChatSendHelper::sendVideo(chat::MessageBody::makeVideo(voicePath, 9), "zel2", false, false, kExt);
    EXPECT_EQ(video.kind(), chat::BodyKind::Video);
    EXPECT_EQ(video.bodies[0].duration, 9);
    EXPECT_EQ(video.ext, kExt);
}

TEST_F(ChatSendHelperTest, MissingReceiverIsSentToTheEmptyNameWithoutFailingHere) {
    // An empty receiver is kept as it is, and the returned message still has its body; how the
    // delivery ends is not checked.
    auto sent = ChatSendHelper::sendTextMessageWithString("hi", "", false, false, {});
    EXPECT_EQ(sent.to, "");
    EXPECT_EQ(sent.bodies[0].text, "hi");
}

}  // namespace
