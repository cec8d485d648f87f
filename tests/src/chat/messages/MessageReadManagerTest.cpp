// The read manager: which voice plays, the played mark kept in the store, pictures full screen.
#include <gtest/gtest.h>

#include "platform/ui/browsing/PhotoBrowser.h"
#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "src/chat/model/MessageModelManager.h"
#include "src/chat/reading/MessageReadManager.h"
#include "tests/src/chat/messages/ChatTestService.h"
#include "tests/src/common/views/ViewTestSupport.h"
#include "tests/support/EventLoop.h"

namespace {

class MessageReadManagerTest : public testing::Test {
  protected:
    // The manager is shared by the whole process, so a voice left playing would be the one the
    // next test's first tap takes over from.
    void TearDown() override { manager.stopMessageAudioModel(); }
    // A received voice message kept in the store, with or without an extension.
    MessageModelPtr storedVoice(bool withExt) {
        chat::Message voice;
        voice.from = "zel2";
        voice.to = "zel1";
        voice.conversation = "zel2";
        voice.bodies.push_back(chat::MessageBody::makeVoice("/x/a.m4a", 3));
        if (withExt) voice.ext = core::Value::dictionary({{"nickName", "李老师"}});
        auto stored = chat.service->insertMessage(voice);
        EXPECT_TRUE(stored);
        auto model = MessageModelManager::modelWithMessage(*stored);
        // Building the model gave a message without extension an isPlayed of false. It is cleared
        // again on the model alone; the stored message keeps what the builder saved.
        if (!withExt) model->message.ext = core::Value();  // as a message the builder had not seen
        return model;
    }
    // Asks the store rather than the model, so that a mark set only in memory is not taken for a
    // saved one. A message that is not found reads as null.
    core::Value storedExt(const MessageModelPtr& model) {
        auto m = chat.service->messageWithId(model->messageId);
        return m ? m->ext : core::Value();
    }

    chatmessagestest::InstalledChat chat{"zel1"};
    MessageReadManager& manager = MessageReadManager::defaultManager();
    std::vector<std::pair<MessageModelPtr, MessageModelPtr>> updates;
    // The first of each pair is the voice that stopped and the second the one that started; null
    // stands for none on that side.
    MessageReadManager::UpdateViewCompletion record =
        [this](const MessageModelPtr& a, const MessageModelPtr& b) { updates.emplace_back(a, b); };
};

TEST_F(MessageReadManagerTest, FirstTapPlaysAndSavesThePlayedMark) {
    auto voice = storedVoice(true);
    ASSERT_FALSE(voice->isPlayed);
    // True tells the caller to start the sound, false that there is nothing to start.
    EXPECT_TRUE(manager.prepareMessageAudioModel(voice, record));
    EXPECT_TRUE(voice->isPlaying);
    EXPECT_TRUE(voice->isPlayed);
    EXPECT_EQ(manager.audioMessageModel(), voice);
    // The mark is added to the keys already there; writing a fresh dictionary would lose the
    // sender's nickName.
    EXPECT_EQ(storedExt(voice), core::Value::dictionary({{"nickName", "李老师"}, {"isPlayed", true}}));
    EXPECT_TRUE(
        MessageModelManager::modelWithMessage(*chat.service->messageWithId(voice->messageId))->isPlayed)
        << "built again, the row keeps its played mark";
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(updates[0], std::make_pair(MessageModelPtr(), voice));
}

TEST_F(MessageReadManagerTest, SecondTapStopsIt) {
    auto voice = storedVoice(true);
    manager.prepareMessageAudioModel(voice, record);
    // The same model again works as a switch: the manager sees that it is the playing one, clears
    // it and returns false.
    EXPECT_FALSE(manager.prepareMessageAudioModel(voice, record));
    EXPECT_FALSE(voice->isPlaying);
    EXPECT_TRUE(voice->isPlayed) << "the played mark never goes back";
    EXPECT_FALSE(manager.audioMessageModel());
    ASSERT_EQ(updates.size(), 2u);
    EXPECT_EQ(updates[1], std::make_pair(voice, MessageModelPtr()));
    EXPECT_FALSE(manager.stopMessageAudioModel()) << "nothing plays";
}

TEST_F(MessageReadManagerTest, AnotherVoiceTakesThePlayingMark) {
    auto first = storedVoice(true);
    auto second = storedVoice(true);
    manager.prepareMessageAudioModel(first, record);
    EXPECT_TRUE(manager.prepareMessageAudioModel(second, record));
    EXPECT_FALSE(first->isPlaying);
    EXPECT_TRUE(second->isPlaying);
    // The change comes as one pair holding both voices, so the two rows can be redrawn from a
    // single report.
    EXPECT_EQ(updates.back(), std::make_pair(first, second));
    EXPECT_EQ(manager.stopMessageAudioModel(), second);
    EXPECT_FALSE(second->isPlaying);
}

TEST_F(MessageReadManagerTest, WithoutExtensionNothingIsWrittenAndOtherKindsAreRefused) {
    auto voice = storedVoice(false);
    // The callback may be null. With a null extension there is no dictionary to add the mark to,
    // and the voice still plays.
    EXPECT_TRUE(manager.prepareMessageAudioModel(voice, nullptr));
    EXPECT_TRUE(voice->message.ext.isNull());

    auto text = std::make_shared<MessageModel>();
    text->type = 1;
    updates.clear();
    // Type 1 is text, not voice: it is turned away before any state changes, so no update is
    // reported.
    EXPECT_FALSE(manager.prepareMessageAudioModel(text, record));
    EXPECT_TRUE(updates.empty());
    EXPECT_FALSE(text->isPlaying);
}

// A key window with a root controller is needed because the manager itself finds where to present
// the browser; it is given no controller here.
TEST(MessageReadManagerPictures, ShowsThePicturesAndKeepsThemForAnEmptyList) {
    auto window = viewtest::keyWindow();
    auto root = std::make_shared<ui::ViewController>();
    window->setRootViewController(root);
    auto& manager = MessageReadManager::defaultManager();
    QImage pixels(8, 8, QImage::Format_RGB32);
    pixels.fill(Qt::red);
    // The list may mix ready pictures and addresses. Of these three entries the image and the path
    // count, which gives two photos.
    manager.showBrowserWithImages(
        {std::make_shared<ui::Image>(pixels), std::string("/x/photo.jpg"), std::string()});
    EXPECT_EQ(manager.photos().size(), 2u) << "an empty address is left out";
    EXPECT_EQ(root->presentedViewController(), manager.photoNavigationController().get());
    EXPECT_EQ(manager.photoNavigationController()->topViewController(), &manager.photoBrowser())
        << "the browser is what the presented stack shows";
    EXPECT_EQ(manager.photoBrowser().numberOfPhotos(), 2);
    // With two photos the valid indexes are 0 and 1, and one past the end gives null instead of
    // reading outside the list.
    EXPECT_FALSE(manager.photoAtIndex(manager.photoBrowser(), 2));

    // Its one way back; nobody takes the action button's report, so it is not shown.
    const auto& done = manager.photoBrowser().navigationItem().leftBarButtonItem();
    ASSERT_NE(done, nullptr);
    EXPECT_EQ(done->title(), "完成");
    EXPECT_EQ(manager.photoBrowser().navigationItem().rightBarButtonItem(), nullptr);
    done->trigger();
    // The dismissal may finish only after the event loop has run, so the test waits; going on at
    // once could present the browser while it is still leaving.
    EXPECT_TRUE(testsupport::waitUntil([&] { return root->presentedViewController() == nullptr; }));

    // An empty list does not clear the photos: the two from before are kept and the browser is
    // presented again with them.
    manager.showBrowserWithImages({});
    EXPECT_EQ(manager.photos().size(), 2u);
    EXPECT_EQ(root->presentedViewController(), manager.photoNavigationController().get());
    // Closed without animation, so the shared manager's navigation controller is not left
    // presented on a root that ends with this test.
    root->dismissViewController(false);
}

}  // namespace
