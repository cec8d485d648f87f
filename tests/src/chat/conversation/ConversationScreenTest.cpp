// The conversation's list over the in-memory chat: pages, appends, one-row redraws, sending
// every kind with its extension fields, resending, the long-press menu.
#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>

#include "ConversationFixture.h"
#include "platform/chat/ChatService.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/MenuController.h"
#include "platform/ui/controls/Pasteboard.h"
#include "platform/ui/controls/TextView.h"
#include "src/chat/cells/EMChatImageBubbleView.h"
#include "src/chat/cells/EMChatViewCell.h"
#include "src/chat/directory/chartUserInfoManager.h"
#include "tests/support/EventLoop.h"
#include "tests/support/media/TestMedia.h"

namespace {

// Two counts run through these tests. The data source counts rows, with time rows among them,
// while shown() counts messages only. In rowTexts a time row reads "T", so row numbers and message
// numbers agree only where no time row stands above.
class ConversationListTest : public ConversationFixture {
  protected:
    // Takes the newest message's model. models() leaves time rows out, so the last entry is a
    // message even when other rows were added around it. Null for an empty conversation.
    MessageModelPtr lastModel(const ChatViewController& screen) {
        auto models = screen.dataSource().models();
        return models.empty() ? nullptr : models.back();
    }
    // Finds the row by message id, brings it on screen and only then asks for its cell. Null if
    // the id has no row or the cell is of another class. The pointer owns nothing, so a test that
    // waits for a redraw calls this again instead of keeping the old cell.
    EMChatViewCell* cellOf(ChatViewController& screen, const std::string& messageId) {
        const auto index = screen.dataSource().indexOf(messageId);
        if (!index) return nullptr;
        // Unanimated, so the offset is already final when the layout below runs.
        screen.tableView().scrollToRow(ui::IndexPath::forRow(long(*index), 0),
                                       ui::TableViewScrollPosition::Middle, false);
        window->layoutIfNeeded();
        return dynamic_cast<EMChatViewCell*>(
            screen.tableView().cellForRow(ui::IndexPath::forRow(long(*index), 0)).get());
    }
    // A plain 64 by 48 picture. The thumbnail test reads that size back, and its encoded form is
    // well over the one byte that the failed-send test allows for uploads.
    static ui::ImagePtr picture() {
        QImage pixels(64, 48, QImage::Format_RGB32);
        pixels.fill(Qt::darkCyan);
        return std::make_shared<ui::Image>(pixels);
    }
};

TEST_F(ConversationListTest, HistoryComesInPagesOfTwentyGrowingByTwenty) {
    // The second argument is the age in seconds: message 0 is 45 * 120 = 5400 s old and message 44
    // is 120 s old, so they are stored oldest first.
    for (int i = 0; i < 45; ++i) storeFromPeer("第" + std::to_string(i) + "条", (45 - i) * 120.0);
    auto screen = openPeer();
    // Two minutes apart: every message under its own time row.
    EXPECT_EQ(shown(*screen).size(), 20u);
    // 20 messages and 20 time rows.
    EXPECT_EQ(screen->dataSource().size(), 40u);
    EXPECT_EQ(rowTexts(*screen).back(), "第44条");
    // Row 0 is a time row, so row 1 holds the oldest message loaded: 45 - 20 = number 25.
    EXPECT_EQ(rowTexts(*screen)[1], "第25条");
    // 20 + 20 = 40, then the 5 that are left make 45, and a further request finds nothing and
    // changes nothing.
    const auto expectedGrowth = std::vector<std::size_t>{40, 45, 45};
    for (std::size_t count : expectedGrowth) {
        // The page arrives later, so the counts are read only after idle().
        screen->loadMoreMessages();
        idle(*screen);
        EXPECT_EQ(shown(*screen).size(), count);
        EXPECT_EQ(screen->dataSource().size(), count * 2);
    }
    EXPECT_EQ(rowTexts(*screen)[1], "第0条");
}

TEST_F(ConversationListTest, TheWheelOrHomeAtTheTopLoadsTheNextOlderPageOneAtATimeWhileThereIsOne) {
    for (int i = 0; i < 45; ++i) storeFromPeer("第" + std::to_string(i) + "条", (45 - i) * 120.0);
    auto screen = openPeer();
    ui::TableView& list = screen->tableView();
    ASSERT_GT(list.contentOffset().y, 0) << "opened at the newest";
    // Steps up to the top and on against it, quicker than the store answers: one page.
    for (int step = 0; step < 200 && list.contentOffset().y > 0; ++step) list.scrollByWheel(0, -40);
    // The page asked for on reaching the top is still pending here, as nothing has waited for it.
    // Had one of these steps asked again, the count below would be 45 and not 40.
    for (int step = 0; step < 5; ++step) list.scrollByWheel(0, -40);
    idle(*screen);
    EXPECT_EQ(screen->dataSource().messageCount(), 40u);
    EXPECT_GT(list.contentOffset().y, 0) << "the rows that were at the top stay in view, the new ones above";

    // This second reach of the top comes after the first page has landed, so it may load again: 40
    // + 5 = 45.
    list.scrollToEdge(false);  // Home
    idle(*screen);
    EXPECT_EQ(screen->dataSource().messageCount(), 45u);
    EXPECT_EQ(rowTexts(*screen)[1], "第0条");
    list.scrollToEdge(false);
    // Read without waiting first: a request started by the scroll would still be pending and show
    // here.
    EXPECT_TRUE(screen->isIdle()) << "the whole conversation shows: nothing more is asked for";
}

// Two gestures can ask for an older page, the wheel and the pull. The test starts the second while
// the first is unanswered and expects them to share one page.
TEST_F(ConversationListTest, APullDownWhileTheWheelsPageLoadsAddsNoSecondPage) {
    for (int i = 0; i < 45; ++i) storeFromPeer("第" + std::to_string(i) + "条", (45 - i) * 120.0);
    auto screen = openPeer();
    ui::TableView& list = screen->tableView();
    // The loop ends once the offset is 0; the extra step after it pushes against the top.
    for (int step = 0; step < 200 && list.contentOffset().y > 0; ++step) list.scrollByWheel(0, -40);
    list.scrollByWheel(0, -40);
    // Without a page pending the pull would be an ordinary first request, and the count at the end
    // would prove nothing.
    ASSERT_FALSE(screen->isIdle()) << "the wheel's page is on its way";
    // A pull far enough to refresh, before the store has answered.
    list.dragBegan();
    list.dragMoved({0, 400});
    list.dragEnded({0, 0});
    idle(*screen);
    // 20 + 20 = 40; a second page would have brought in the last 5 and made 45.
    EXPECT_EQ(screen->dataSource().messageCount(), 40u) << "one page for the one reach of the top";
}

// Covers a list whose row 0 is a message. The three messages lie within one minute and share a
// time row, which is gone after the reload, so the menu must find its message from the row itself
// and not assume a time row on top.
TEST_F(ConversationListTest, AfterAPullDownWithinAMinuteTheFirstRowIsAMessageAndCanBeCopiedAndDeleted) {
    // The id is kept because the row will be gone when the store is asked for the message.
    const std::string first = storeFromPeer("最早的一条", 30).messageId;
    storeFromPeer("第二条", 20);
    storeFromPeer("第三条", 10);
    auto screen = openPeer();
    EXPECT_EQ(rowTexts(*screen), (std::vector<std::string>{"T", "最早的一条", "第二条", "第三条"}));
    screen->loadMoreMessages();
    idle(*screen);
    ASSERT_EQ(rowTexts(*screen), (std::vector<std::string>{"最早的一条", "第二条", "第三条"}));

    auto& menu = ui::MenuController::sharedMenuController();
    screen->showMenuForRow(0);
    ASSERT_EQ(menu.menuItems().size(), 2u) << "a text offers copy and delete";
    // For a text, item 0 copies and item 1 deletes.
    menu.pressItem(0);
    EXPECT_EQ(ui::Pasteboard::generalPasteboard().string(), "最早的一条");

    screen->showMenuForRow(0);
    menu.pressItem(1);
    EXPECT_EQ(rowTexts(*screen), (std::vector<std::string>{"第二条", "第三条"}));
    // With no time row left, two messages must mean exactly two rows.
    EXPECT_EQ(shown(*screen).size(), 2u) << "the messages and the rows stay in step";
    EXPECT_FALSE(chat->messageWithId(first)) << "gone from the store too";
}

// The ages are 300, 120 and 110 s. The last two are 10 s apart and share the time row at index 2,
// which has to stay until both are deleted.
TEST_F(ConversationListTest, DeletingTheLastMessageUnderATimeRowTakesTheTimeRow) {
    storeFromPeer("五分钟前", 300);
    storeFromPeer("两分钟前", 120);
    storeFromPeer("两分钟前又一条", 110);
    auto screen = openPeer();
    ASSERT_EQ(rowTexts(*screen),
              (std::vector<std::string>{"T", "五分钟前", "T", "两分钟前", "两分钟前又一条"}));
    auto& menu = ui::MenuController::sharedMenuController();
    // Row 4 is the newer of the two under the second time row.
    screen->showMenuForRow(4);
    menu.pressItem(1);
    EXPECT_EQ(rowTexts(*screen), (std::vector<std::string>{"T", "五分钟前", "T", "两分钟前"}))
        << "one of two";
    // Row 3 is now alone under row 2, so deleting it removes both and four rows become two.
    screen->showMenuForRow(3);
    menu.pressItem(1);
    EXPECT_EQ(rowTexts(*screen), (std::vector<std::string>{"T", "五分钟前"})) << "the only one";
    screen->showMenuForRow(0);
    EXPECT_FALSE(menu.isMenuVisible()) << "a time row has no menu";
    // The table is asked as well, since its own row count has to follow the data source.
    EXPECT_EQ(screen->tableView().numberOfRowsInSection(0), 2);
}

TEST_F(ConversationListTest, ASentPictureShowsItsThumbnailAndOffersOnlyDelete) {
    auto screen = openPeer();
    screen->sendImageMessage(picture());
    idle(*screen);
    auto* cell = cellOf(*screen, lastModel(*screen)->messageId);
    ASSERT_NE(cell, nullptr);
    // The static cast relies on the last message being a picture, whose cell carries an image
    // bubble.
    ui::ImageView* shown = static_cast<EMChatImageBubbleView*>(cell->bubbleView())->imageView();
    // Decoded off the main thread, from the thumbnail the service made in its own folder.
    ASSERT_TRUE(testsupport::waitUntil([&] { return shown->image() != nullptr; }));
    // A failed load also ends with an image set, so a non-null image alone does not show that the
    // thumbnail was decoded.
    EXPECT_NE(shown->image()->name(), "imageDownloadFail.png");
    EXPECT_EQ(shown->image()->sourcePixelSize(), (ui::Size{64, 48}));
    // The picture is the newest message, so its row is the last one.
    screen->showMenuForRow(screen->dataSource().size() - 1);
    auto& menu = ui::MenuController::sharedMenuController();
    ASSERT_EQ(menu.menuItems().size(), 1u);
    // The menu controller is shared across tests, so the menu is closed here and not left open for
    // the next one.
    menu.setMenuVisible(false);
}

TEST_F(ConversationListTest, ReceivedMessagesOfThisConversationAreAppendedOthersIgnored) {
    // An empty user list: the directory answers but knows nobody, which leaves the name in the
    // message's own extension as the one to show.
    server.answer("getnickheadlist", ok(core::Value::dictionary({{"userlist", core::Value::array()}})));
    auto screen = openPeer();
    peer().sendMessage("zel1001", false, chat::MessageBody::makeText("明天几点到校？"),
                       core::Value::dictionary({{"nickName", "王妈妈"}, {"userHead", "http://h/w.jpg"}}));
    idle(*screen);
    ASSERT_EQ(rowTexts(*screen), (std::vector<std::string>{"T", "明天几点到校？"}));
    EXPECT_EQ(shown(*screen).size(), 1u);
    // Once the directory has answered it does not know her: the name she gives herself.
    auto* cell = cellOf(*screen, lastModel(*screen)->messageId);
    ASSERT_NE(cell, nullptr);
    // The name changes only after the directory's answer, and the row may be redrawn by then, so
    // each try fetches the cell afresh.
    ASSERT_TRUE(testsupport::waitUntil([&] {
        cell = cellOf(*screen, lastModel(*screen)->messageId);
        return cell && cell->nameLabel()->text() == "王妈妈";
    })) << "the sender's own name, never ours";

    // Another parent writes: another conversation, not this screen's.
    peer("zel1102").sendMessage("zel1001", false, chat::MessageBody::makeText("别的会话"), {});
    idle(*screen);
    EXPECT_EQ(rowTexts(*screen), (std::vector<std::string>{"T", "明天几点到校？"}));
    // Shows that the unchanged list comes from filtering and not from a message that never
    // arrived.
    EXPECT_EQ(chat->unreadMessagesCount("zel1102"), 1u) << "it did arrive";
}

TEST_F(ConversationListTest, AFirstPlainMessageIsNamedWhenTheDirectoryAnswersWithoutReopening) {
    // The directory is shared between tests. A name kept from an earlier one would appear without
    // the request this test is about.
    chartUserInfoManager::shared().clear();
    // The directory lists people by the bare number, here 1101, while chat names carry the prefix
    // "zel". The avatar address points at the test server so that its request is recorded.
    server.answer("getnickheadlist",
                  ok(core::Value::dictionary(
                      {{"userlist", core::Value::array({core::Value::dictionary(
                                        {{"msgid", "1101"},
                                         {"nickname", "张一凡妈妈"},
                                         {"headphoto", server.baseUrl() + "/avatar-1101.png"}})})}})));
    auto screen = openPeer();
    ASSERT_TRUE(shown(*screen).empty());
    // A standard client's message: a body and nothing of the app's own.
    peer().sendMessage("zel1001", false, chat::MessageBody::makeText("你好"), {});
    ASSERT_TRUE(testsupport::waitUntil([&] { return shown(*screen).size() == 1; }, 30000));
    ASSERT_TRUE(testsupport::waitUntil(
        [&] {
            // Lets the work started by the last try finish before the label is read again.
            idle(*screen);
            auto* cell = cellOf(*screen, lastModel(*screen)->messageId);
            return cell && cell->nameLabel()->text() == "张一凡妈妈";
        },
        30000));
    // The avatar comes with the name.
    EXPECT_TRUE(testsupport::waitUntil(
        [&] {
            // The name can be on screen before the avatar is requested, so the request log gets
            // its own wait.
            for (const auto& request : server.requests())
                if (request.path == "/avatar-1101.png") return true;
            return false;
        },
        30000));
}

// Reading depends on whether the screen is in front. A message is read on arrival while it shows;
// while it is covered the message joins the list but stays unread until the screen returns.
TEST_F(ConversationListTest, WhatArrivesWhileTheScreenShowsIsReadAndTheBadgeRedrawn) {
    auto screen = openPeer();
    int badgeRedraws = 0;
    auto observation = core::NotificationCenter::defaultCenter().addObserver(
        "messageTag", [&](const core::Notification&) { ++badgeRedraws; });
    peer().sendMessage("zel1001", false, chat::MessageBody::makeText("在吗"), {});
    ASSERT_TRUE(testsupport::waitUntil([&] { return shown(*screen).size() == 1; }));
    EXPECT_EQ(chat->unreadMessagesCount(kPeer), 0u) << "the parent is looking at it";
    EXPECT_EQ(chat->totalUnreadMessagesCount(), 0u);
    EXPECT_GE(badgeRedraws, 1);

    // Covered by another screen: what comes is shown on the way back, and read then.
    nav->pushViewController(ui::ViewController::create<ui::ViewController>(), false);
    finishAnimations();
    peer().sendMessage("zel1001", false, chat::MessageBody::makeText("下午开会"), {});
    ASSERT_TRUE(testsupport::waitUntil([&] { return shown(*screen).size() == 2; }));
    EXPECT_EQ(chat->unreadMessagesCount(kPeer), 1u);
    // Reset so that the count at the end covers the return alone, where exactly one redraw is
    // expected.
    badgeRedraws = 0;
    nav->popViewController(false);
    finishAnimations();
    EXPECT_EQ(chat->unreadMessagesCount(kPeer), 0u);
    EXPECT_EQ(badgeRedraws, 1);
}

TEST_F(ConversationListTest, TypedTextIsSentOnReturnAndItsRowRedrawnWhenDelivered) {
    // The other side is brought in before anything is sent, since this test waits for its delivery
    // receipt.
    peer();
    auto screen = openPeer();
    ui::TextView& field = *screen->toolBar().inputTextView();
    field.becomeFirstResponder();
    field.insertText("明天见😊");
    field.returnKeyPressed();
    EXPECT_EQ(field.text(), "") << "Return hands the text over; no line break stays";
    idle(*screen);
    ASSERT_EQ(shown(*screen).size(), 1u);
    const chat::Message sent = shown(*screen).back();
    // The face is converted twice: typed as an emoji, stored as "[):]", and turned back into the
    // emoji for the row's model below.
    EXPECT_EQ(sent.bodies.at(0).text, "明天见[):]") << "faces travel as their codes";
    auto model = lastModel(*screen);
    ASSERT_TRUE(model);
    EXPECT_EQ(model->content, "明天见😊");
    EXPECT_EQ(model->status, 2) << "redrawn with the receipt";
    EXPECT_EQ(shown(*screen).back().deliveryState, chat::DeliveryState::Delivered);
    EXPECT_EQ(rowTexts(*screen), (std::vector<std::string>{"T", "明天见😊"}));
}

// Walks one picture through the model's status numbers: 3 after the failure, 1 while it is sent
// again, 2 once delivered. The id and the row stay the same throughout.
TEST_F(ConversationListTest, AFailedSendShowsTheResendButtonAndAResendSendsAgainInPlace) {
    peer();
    auto screen = openPeer();
    screen->sendTextMessage("先发的字");
    // One byte, so the picture's upload is bound to fail.
    chat->hub()->setUploadLimit(1);
    screen->sendImageMessage(picture());
    idle(*screen);
    const std::string id = shown(*screen).back().messageId;
    auto model = screen->dataSource().model(id);
    ASSERT_TRUE(model);
    EXPECT_EQ(model->status, 3);
    auto* cell = cellOf(*screen, id);
    ASSERT_NE(cell, nullptr);
    ASSERT_FALSE(cell->retryButton()->isHidden());
    const std::size_t rows = screen->dataSource().size();

    // Raised to 104857600 bytes before the tap, because the resend starts at once.
    chat->hub()->setUploadLimit(100 * 1024 * 1024);
    tap(*cell->retryButton());
    // Looked up by id again, so the check does not depend on a redraw keeping the same model
    // object.
    EXPECT_EQ(screen->dataSource().model(id)->status, 1) << "back to sending at once";
    idle(*screen);
    EXPECT_EQ(screen->dataSource().model(id)->status, 2);
    EXPECT_EQ(screen->dataSource().size(), rows) << "it keeps its place";
    // indexOf gives an optional, and an empty one is unequal to any number, so a vanished row
    // fails here too.
    EXPECT_EQ(screen->dataSource().indexOf(id), rows - 1);
}

// The notification carries a group's id, and the screen acts only on its own. The foreign id is
// posted first, while there are still rows to lose.
TEST_F(ConversationListTest, AGroupIsEmptiedByItsOwnRemoveAllMessagesOnly) {
    auto screen = open(core::Value::dictionary({{"chatter", "g101"}, {"isGroup", true}}));
    screen->sendTextMessage("大家好");
    idle(*screen);
    const std::size_t rows = screen->dataSource().size();
    ASSERT_GT(rows, 0u);
    core::NotificationCenter::defaultCenter().post("RemoveAllMessages", core::Value("g102"));
    EXPECT_EQ(screen->dataSource().size(), rows) << "another group's";
    core::NotificationCenter::defaultCenter().post("RemoveAllMessages", core::Value("g101"));
    EXPECT_EQ(screen->dataSource().size(), 0u);
    EXPECT_TRUE(shown(*screen).empty());
    // The store has been emptied as well, not just the rows on screen.
    EXPECT_FALSE(chat->latestMessage("g101"));
    EXPECT_EQ(hints(), (std::vector<std::string>{"没有消息"}));
}

// The extension every kind carries, by chat.
struct ExtCase {
    // Becomes part of the test's name, where GoogleTest accepts only letters, digits and
    // underscores.
    const char* name;
    bool group;
    core::Value sendPersonInfo;  // null: none
    core::Value peerExt;         // a received message with this extension first (null: none)
    // Compared as a whole, so a surplus key fails just as a missing one does.
    core::Value expected;
};

// WithParamInterface adds only the parameter. TestWithParam would bring in a second testing::Test
// beside the fixture's.
class ExtensionByChat : public ConversationListTest, public testing::WithParamInterface<ExtCase> {};

// Sends a text, a picture, a voice message, a video and a location in one chat, then reads each
// back from the store and compares its extension with the case's.
TEST_P(ExtensionByChat, EveryKindCarriesIt) {
    const ExtCase& c = GetParam();
    // Stored before the screen opens, so that it is part of the history the screen starts from.
    if (!c.peerExt.isNull()) storeFromPeer("您好", 60, c.peerExt);
    core::Value properties = core::Value::dictionary();
    if (c.group) {
        properties = core::Value::dictionary(
            {{"chatter", "g101"}, {"isGroup", true}, {"groupHead", "http://h/g.jpg"}});
    } else if (!c.sendPersonInfo.isNull()) {
        properties.set("sendPersonInfo", c.sendPersonInfo);
    }
    auto screen = c.group ? open(properties) : openPeer(properties);
    ASSERT_TRUE(screen);
    idle(*screen);

    // The folder and its files are deleted when dir goes out of scope, so it has to outlive the
    // sends; idle() below sees them finished.
    QTemporaryDir dir;
    const std::string tone = dir.filePath("voice.wav").toStdString();
    ASSERT_TRUE(testmedia::writeTone(tone, 2));
    const std::string movie = dir.filePath("movie.mp4").toStdString();
    ASSERT_TRUE(testmedia::writeMovie(movie, {2, 64, 48, 10, false}));
    // 1 where the case stored a received message, otherwise 0. The loop starts here to skip that
    // message, whose extension is the peer's.
    const std::size_t before = shown(*screen).size();
    screen->sendTextMessage("文字");
    screen->sendImageMessage(picture());
    screen->sendAudioMessage(chat::MessageBody::makeVoice(tone, 2));
    screen->sendVideoMessage(chat::MessageBody::makeVideo(movie, 2));
    screen->sendLocationLatitude(39.98, 116.31, "北京市海淀区中关村大街27号");
    idle(*screen);
    ASSERT_EQ(shown(*screen).size(), before + 5);
    for (std::size_t i = before; i < shown(*screen).size(); ++i) {
        // Taken from the store by id, so the check covers what was saved and not only what the
        // screen holds.
        const auto stored = chat->messageWithId(shown(*screen)[i].messageId);
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->ext, c.expected) << "kind " << int(stored->kind());
        EXPECT_EQ(stored->isGroup, c.group);
    }
    EXPECT_EQ(screen->dataSource().models().size(), before + 5) << "every kind has its row";
}

const core::Value kSender =
    core::Value::dictionary({{"userHead", "http://h/me.jpg"}, {"nickName", "小明妈妈"}});

// The four keys about the sender that every single chat carries, with the case's keys about the
// other side set on top.
core::Value single(std::initializer_list<std::pair<const std::string, core::Value>> peerKeys) {
    core::Value ext = core::Value::dictionary({{"headerURL", "http://h/me.jpg"},
                                               {"userHead", "http://h/me.jpg"},
                                               {"userId", "zel1001"},
                                               {"nickName", "小明妈妈"}});
    for (const auto& [key, value] : peerKeys) ext.set(key, value);
    return ext;
}

// The address book's keys go out as given. From a received message they are renamed: userId
// becomes otherId, nickName becomes userName and userHead becomes otherHead. With neither source
// only the sender's four keys remain. A group carries three keys, without userId or headerURL, and
// takes groupHead from the properties it was opened with.
INSTANTIATE_TEST_SUITE_P(
    Chats, ExtensionByChat,
    testing::Values(
        ExtCase{"SingleFromTheAddressBook", false,
                core::Value::dictionary(
                    {{"otherHead", "http://h/w.jpg"}, {"otherId", "1101"}, {"userName", "王妈妈"}}),
                core::Value(),
                single({{"otherHead", "http://h/w.jpg"}, {"otherId", "1101"}, {"userName", "王妈妈"}})},
        ExtCase{"SingleWithAReceivedMessage", false, core::Value(),
                core::Value::dictionary(
                    {{"userId", "zel1101"}, {"nickName", "王妈妈"}, {"userHead", "http://h/w.jpg"}}),
                single({{"otherId", "zel1101"}, {"userName", "王妈妈"}, {"otherHead", "http://h/w.jpg"}})},
        ExtCase{"SingleWithNothingReceived", false, core::Value(), core::Value(), single({})},
        ExtCase{"Group", true, core::Value(), core::Value(),
                core::Value::dictionary({{"groupHead", "http://h/g.jpg"},
                                         {"userHead", "http://h/me.jpg"},
                                         {"nickName", "小明妈妈"}})}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
