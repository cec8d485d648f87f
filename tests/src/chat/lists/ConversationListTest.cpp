// The conversation list of the messages tab: order, summaries, times, unread counts, names and
// pictures from the messages' extensions and from the directory, deletion and opening.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "ChatListsFixture.h"
#include "platform/ui/host/AutomationText.h"
#include "src/chat/messageListViewController.h"
#include "src/chat/messagelist/ChatListCell.h"
#include "src/chat/messagelist/messageListView.h"
#include "src/common/help/DateCategory.h"
#include "tests/support/EventLoop.h"
#include "tests/support/ProcessMemory.h"

namespace {

// Fills the chat store with messages, scripts the directory's replies on the test server, then
// builds the messages tab and reads what its rows show. Messages and replies go in before showTab,
// because the list takes its conversations when the tab is made. A test that depends on the
// directory then calls settle, so that the replies have reached the rows. Rows are read through
// row, which lays the window out first, while peers reads the data behind them. The tests after
// that delete, open or reload conversations through the same list.
class ConversationListTest : public ChatListsFixture {
  protected:
    // Both directory calls start with empty answers, so a test that says nothing about names gets
    // none from there. A test that needs names calls server.answer again for the same request, and
    // the later answer takes the place of this one.
    void SetUp() override {
        ChatListsFixture::SetUp();
        server.answer("getaddresslist", ok(core::Value::dictionary({{"addresslist", core::Value::array()}})));
        server.answer("getnickheadlist", userlist({}));
    }
    void TearDown() override {
        // The navigation stack and the tab are let go before the base fixture tears down, so the
        // test's own pointers do not keep the screens alive beyond it.
        nav.reset();
        tab.reset();
        ChatListsFixture::TearDown();
    }
    void showTab() {
        tab = ui::ViewController::create<messageListViewController>();
        nav = showInNavigation(tab);
        window->layoutIfNeeded();
    }
    // Needs showTab first: tab is null until then, and the reference is good only while the tab
    // lives.
    messageListView& list() { return tab->messageList(); }
    // Layout runs before the lookup so that the cell reflects the latest data. The cast is to a
    // reference, so a cell of another type throws std::bad_cast instead of being read as the wrong
    // class.
    ChatListCell& row(long index) {
        window->layoutIfNeeded();
        return dynamic_cast<ChatListCell&>(tableCell(list().tableView(), 0, index));
    }
    // Takes the order from the data source and not from cells, so the answer does not depend on
    // which rows have been laid out.
    std::vector<std::string> peers() {
        std::vector<std::string> shown;
        for (const auto& c : list().dataSource()) shown.push_back(c.peer);
        return shown;
    }

    std::shared_ptr<messageListViewController> tab;
    std::shared_ptr<ui::NavigationController> nav;
};

TEST_F(ConversationListTest, NewestFirstWithTheSummaryOfEachKindItsTimeAndUnreadCount) {
    // The number after the own-message flag is the age in minutes, here 60 * 24 * 3 = 4320, or
    // three days. The messages are stored out of order on purpose, so that the expected order can
    // only come from sorting.
    store("zel1103", chat::MessageBody::makeVideo("/tmp/v.mp4", 6), false, 60 * 24 * 3);
    // Two messages from one peer make one row: the newer, 10 minutes old, gives the summary and
    // the place in the order, while both count as unread. That puts the row after g101 (3 minutes)
    // and before zel1104 (90).
    store("zel1102", chat::MessageBody::makeText("早"), false, 40, senderExt("李思琪爸爸", ""));
    store("zel1102", chat::MessageBody::makeImage("/tmp/p.jpg"), false, 10, senderExt("李思琪爸爸", ""));
    store("g101", chat::MessageBody::makeVoice("/tmp/a.amr", 3), false, 3,
          core::Value::dictionary({{"groupHead", "http://127.0.0.1:1/g.png"}}), true);
    store("zel1104", chat::MessageBody::makeLocation(31.2, 121.4, "人民广场"), true, 90);
    // A command has no text to show, so its row keeps its place by time but has an empty summary.
    // The last argument is set here alone, and the row expects no unread count although the
    // message came from the peer.
    store("zel1105", chat::MessageBody::makeCommand("typing"), false, 100, {}, false, true);
    store("zel1106", chat::MessageBody::makeFile("/tmp/n.pdf", "notice.pdf"), false, 120);
    // The bracketed code in the text has to come out as an emoji in the summary, so the list
    // cannot simply copy the message's text.
    store("zel1101", chat::MessageBody::makeText("下午见[):]"), false, 1, senderExt("张一凡妈妈", ""));
    showTab();

    EXPECT_EQ(peers(), (std::vector<std::string>{"zel1101", "g101", "zel1102", "zel1104", "zel1105",
                                                 "zel1106", "zel1103"}));
    struct Expected {
        std::string summary;
        long unread;
    };
    // In the same order as the peers checked above, index for index. The zero in the fourth entry
    // is for the user's own message, which never counts as unread for him.
    const Expected expected[] = {{"下午见😊", 1}, {"[语音]", 1}, {"[图片]", 2},
                                 {"[位置]", 0},  {"", 0},       {"[文件] notice.pdf", 1},
                                 {"[视频]", 1}};
    for (long i = 0; i < 7; ++i) {
        ChatListCell& cell = row(i);
        EXPECT_EQ(cell.detailLabel().text(), expected[i].summary) << i;
        EXPECT_EQ(cell.unreadCount(), expected[i].unread) << i;
        EXPECT_EQ(cell.unreadLabel().isHidden(), expected[i].unread == 0) << i;
    }
    EXPECT_EQ(row(0).timeLabel().text(), help::formattedTimeFromTimeInterval(now - kMinute));
    // Only the length is compared, ten characters, so the test need not work out which date lies
    // three days back.
    EXPECT_EQ(row(6).timeLabel().text().size(), std::string("yyyy-MM-dd").size())
        << "an older day shows its date";
    EXPECT_EQ(row(2).unreadLabel().text(), "2");
    EXPECT_TRUE(list().labelNoData().isHidden());
    render("messages-tab-conversations");
}

TEST_F(ConversationListTest, TheBadgeShrinksItsFontForLongerCounts) {
    // The counts stand on both sides of each change of size: 8 and 9, 9 and 10, 98 and 99. Moving
    // a limit by one in badgeFontSize fails at least one of these pairs.
    const std::pair<long, int> cases[] = {{1, 13}, {8, 13}, {9, 10}, {10, 12}, {98, 12}, {99, 10}, {250, 10}};
    for (const auto& [count, size] : cases) EXPECT_EQ(ChatListCell::badgeFontSize(count), size) << count;
}

TEST_F(ConversationListTest, TheBadgeGrowsIntoAPillForACountWiderThanItsCircle) {
    // The flag says whether the badge must be wider than its 20 point circle. Two digits such as
    // 42 still fit in it; 120 and 9999 do not.
    const std::pair<long, bool> cases[] = {{1, false}, {9, false}, {42, false}, {120, true}, {9999, true}};
    for (const auto& [count, wider] : cases) {
        SCOPED_TRACE(count);
        // The cell stands alone, without a table or window, so it needs a frame of its own and an
        // explicit layout after the count is set; the badge's frame is read only after that.
        auto cell = ui::View::create<ChatListCell>();
        cell->setFrame(ui::Rect(0, 0, 320, 60));
        cell->setUnreadCount(count);
        cell->layoutIfNeeded();
        const ui::Label& badge = cell->unreadLabel();
        // The right edge is the same for every count, so a wider badge can only grow to the left,
        // over the picture and not towards the name.
        EXPECT_EQ(badge.frame().maxX(), 65) << "its right edge stays on the picture's corner";
        EXPECT_EQ(badge.frame().width() > 20, wider);
        const auto text = ui::AutomationText::of(badge);
        ASSERT_TRUE(text);
        EXPECT_FALSE(text->truncated);
        // The text as drawn must leave at least 6 points of the badge's width free. This catches a
        // pill that holds its digits but lets them touch the rounded ends.
        EXPECT_LE(text->rect.width() + 6, badge.bounds().width()) << "room beside the digits";
    }
}

TEST_F(ConversationListTest, OneToOneRowsNameThePeerEvenWhenTheNewestMessageIsTheUsersOwn) {
    // What the user's own message carries: nickName and userHead describe the user who sent it,
    // userName and otherHead the peer. A list that took the sender's fields for the row would show
    // the user's own name and picture.
    const core::Value own = core::Value::dictionary({{"nickName", "小明妈妈"},
                                                     {"userHead", "http://127.0.0.1:1/me.png"},
                                                     {"userName", "李思琪爸爸"},
                                                     {"otherHead", "http://127.0.0.1:1/1102.png"}});
    // The peer wrote first, under a name of his own choosing, then the user answered.
    server.answer("getnickheadlist", userlist({person("1101", "张一凡妈妈", "http://127.0.0.1:1/1101.png")}));
    // The name starts with a right-to-left override and holds markup, and claims to be the class
    // teacher. None of it may reach the row, since the directory has a name for this account.
    store("zel1101", chat::MessageBody::makeText("在吗"), false, 9,
          senderExt("\u202E<b>班主任</b>", "http://127.0.0.1:1/1101.png"));
    // This is the newest message of the conversation and its sender fields name the user, so the
    // row must look past it to name the peer.
    store("zel1101", chat::MessageBody::makeText("在的"), true, 8,
          senderExt("小明妈妈", "http://127.0.0.1:1/me.png"));
    // Only the user has written: the peer as the user's message describes him.
    store("zel1102", chat::MessageBody::makeText("您好"), true, 7, own);
    showTab();
    ASSERT_TRUE(settle());

    EXPECT_EQ(row(0).name(), "李思琪爸爸");
    EXPECT_EQ(row(0).imageURL(), "http://127.0.0.1:1/1102.png");
    EXPECT_EQ(row(1).name(), "张一凡妈妈") << "the directory's name wins over the message's";
    EXPECT_EQ(row(1).imageURL(), "http://127.0.0.1:1/1101.png");
    // The one request is for zel1101. The row of zel1102 already had both name and picture from
    // the user's message, so it had nothing to ask.
    ASSERT_EQ(requestsOf("getnickheadlist").size(), 1u) << "the user's message named the other";
}

TEST_F(ConversationListTest, RowsWithoutNamesAskTheDirectoryAndShowItsAnswer) {
    // The directory knows a person by the account without its "zel" prefix, so 1106 answers for
    // zel1106, while a group's id is used as it stands. The same reply serves both rows' requests,
    // and each row has to pick out its own entry.
    server.answer("getnickheadlist",
                  userlist({person("1106", "吴俊杰奶奶", "http://127.0.0.1:1/1106.png"),
                            person("g201", "亲子阅读小组", "http://127.0.0.1:1/g201.png")}));
    store("zel1106", chat::MessageBody::makeText("谢谢"), false, 2);
    store("g201", chat::MessageBody::makeText("明天带书"), false, 4, {}, true);
    showTab();
    // Read before settle, while the reply has not been handled yet, so this sees the fallback.
    EXPECT_EQ(row(0).name(), "zel1106") << "the account until the directory answers";
    ASSERT_TRUE(settle());
    EXPECT_EQ(row(0).name(), "吴俊杰奶奶");
    EXPECT_EQ(row(0).imageURL(), "http://127.0.0.1:1/1106.png");
    EXPECT_EQ(row(1).name(), "亲子阅读小组");
    std::vector<std::string> asked;
    for (const auto& request : requestsOf("getnickheadlist")) asked.push_back(request.field("msgid"));
    // Sorted because the two requests may arrive in either order. Comparing whole lists also
    // catches a repeated request, which would add an entry.
    std::sort(asked.begin(), asked.end());
    EXPECT_EQ(asked, (std::vector<std::string>{"1106", "g201"})) << "one request each, not one per layout";
}

// Pictures named by the directory's reply or by a peer's message that point at local files (a
// device that never ends, the system's files) leave the placeholder and read nothing.
TEST_F(ConversationListTest, PictureAddressesNamingLocalFilesReadNothing) {
    // Three ways to name a local file: a file URL to a device, a bare path and a file URL to an
    // ordinary file. The message from zel1108 below adds a fourth, which comes from a peer and not
    // from the directory.
    server.answer("getnickheadlist", userlist({person("1106", "吴俊杰奶奶", "file:///dev/zero"),
                                               person("1107", "王芳妈妈", "/dev/zero"),
                                               person("g201", "亲子阅读小组", "file:///etc/passwd")}));
    store("zel1106", chat::MessageBody::makeText("谢谢"), false, 2);
    store("zel1107", chat::MessageBody::makeText("好的"), false, 3);
    store("g201", chat::MessageBody::makeText("明天带书"), false, 4, {}, true);
    store("zel1108", chat::MessageBody::makeText("收到"), false, 5,
          senderExt("赵磊爸爸", "file:///dev/urandom"));
    showTab();
    ASSERT_TRUE(settle());
    const std::vector<std::string> names = {"吴俊杰奶奶", "王芳妈妈", "亲子阅读小组", "赵磊爸爸"};
    for (long i = 0; i < 4; ++i) {
        EXPECT_EQ(row(i).name(), names[std::size_t(i)]);
        ASSERT_NE(row(i).imageView()->image(), nullptr);
        // Images are compared by name with the placeholder, so the row has to keep the default
        // picture and not merely have some picture.
        EXPECT_EQ(row(i).imageView()->image()->name(), ui::Image::named("default_imageHeader")->name()) << i;
    }
    // A device such as /dev/zero never reports an end, so loading it whole would drive memory use
    // far past this limit even if the row still showed the placeholder.
    EXPECT_LT(testsupport::peakResidentMegabytes(), 600);
}

TEST_F(ConversationListTest, ASenderTheDirectoryDoesNotKnowKeepsTheNameTheMessageCarriesOrTheAccount) {
    // The carried name holds direction marks, a line break and 100 letters. The marks are dropped,
    // the break becomes a space and the rest is cut to 32 characters: "Alice " is 6, which leaves
    // 26 of the x's.
    store("alice", chat::MessageBody::makeText("hi"), false, 2,
          core::Value::dictionary(
              {{chat::Message::kCarriedNicknameKey, "\u2066Alice\u2069\n" + std::string(100, 'x')}}));
    store("bob@example.org", chat::MessageBody::makeText("hello"), false, 3);
    showTab();
    ASSERT_TRUE(settle());
    EXPECT_EQ(row(0).name(), "Alice " + std::string(26, 'x')) << "on one line, the right way round, cut";
    EXPECT_EQ(row(1).name(), "bob@example.org");
}

TEST_F(ConversationListTest, AnEmptyListSaysSoAndConversationsWithoutMessagesGoAtCreation) {
    // Makes a conversation that has no message in it.
    chat->conversationForChatter("zel1107", false);
    showTab();
    EXPECT_TRUE(list().dataSource().empty());
    EXPECT_FALSE(list().labelNoData().isHidden());
    EXPECT_EQ(list().labelNoData().text(), messageListView::kEmptyText);
    // Looks in the chat service and not in the list, so hiding the row alone would not pass.
    for (const auto& c : chat->conversations()) EXPECT_NE(c.peer, "zel1107") << "removed with its messages";
    render("messages-tab-empty");
}

TEST_F(ConversationListTest, ConversationsWithoutMessagesGoOnceALaterLoginHasLoadedThem) {
    chat->conversationForChatter("zel1107", false);
    store("zel1101", chat::MessageBody::makeText("一"), false, 1, senderExt("张一凡妈妈", ""));
    bool loggedOff = false;
    chat->asyncLogoff(false, [&](const auto&) { loggedOff = true; });
    // The tab must be made while logged off. Otherwise the clearing done when the list is created
    // could remove the conversation, and the later login would prove nothing.
    ASSERT_TRUE(testsupport::waitUntil([&] { return loggedOff; }));
    showTab();

    // The sign-in loads the account's conversations in its completion, after the service's
    // observers have heard of the login.
    bool loaded = false;
    chat->asyncLogin("zel1001", "secret", [&](const core::Value&, const auto& error) {
        if (!error) chat->loadDataFromDatabase();
        loaded = true;
    });
    // Both conditions are needed: none_of is true for an empty range, so before the load it would
    // hold without anything having been removed. The conversations are kept in one variable so
    // that begin and end belong to the same container.
    ASSERT_TRUE(testsupport::waitUntil([&] {
        const auto held = chat->conversations();
        return loaded &&
               std::none_of(held.begin(), held.end(), [](const auto& c) { return c.peer == "zel1107"; });
    }));
    // Rebuilds the rows from what the service holds now, since they are read next.
    list().viewWillShow();
    EXPECT_EQ(peers(), std::vector<std::string>{"zel1101"});
}

TEST_F(ConversationListTest, ASwipeDeletesTheConversationWithItsMessages) {
    store("zel1101", chat::MessageBody::makeText("一"), false, 1, senderExt("张一凡妈妈", ""));
    showTab();
    window->layoutIfNeeded();
    // The swipe and the confirmation are two separate steps, and the second must follow the first.
    ASSERT_TRUE(list().tableView().swipeToDelete(ui::IndexPath::forRow(0, 0)));
    ASSERT_TRUE(list().tableView().confirmDelete());
    finishAnimations();
    EXPECT_TRUE(list().dataSource().empty());
    // The table's own count has to agree with the data source after the deletion, or the next
    // layout would ask for a row that is gone.
    EXPECT_EQ(list().tableView().numberOfRowsInSection(0), 0);
    EXPECT_FALSE(chat->latestMessage("zel1101")) << "its messages went too";
    EXPECT_TRUE(list().labelNoData().isHidden()) << "until the page shows again";
    // The notice for an empty list is brought up to date when the page shows, not by the deletion
    // itself.
    list().viewWillShow();
    EXPECT_FALSE(list().labelNoData().isHidden());
}

TEST_F(ConversationListTest, ATapOpensTheConversationWithItsPeer) {
    store("zel1101", chat::MessageBody::makeText("一"), false, 1,
          senderExt("张一凡妈妈", "http://127.0.0.1:1/1101.png"));
    showTab();
    ASSERT_TRUE(settle());
    list().tableView().tapRow(ui::IndexPath::forRow(0, 0));
    finishAnimations();
    const auto chats = openedChats();
    ASSERT_EQ(chats.size(), 1u);
    EXPECT_EQ(chats[0]["chatter"].str(), "zel1101");
    EXPECT_FALSE(chats[0]["isGroup"].toBool());
    EXPECT_EQ(chats[0]["title"].str(), "张一凡妈妈");
    // The picture travels under groupHead for a single peer as well, so the chat screen finds it
    // under one key in both cases.
    EXPECT_EQ(chats[0]["groupHead"].str(), "http://127.0.0.1:1/1101.png");
    EXPECT_EQ(chats[0]["meetingID"].str(), "");
    EXPECT_TRUE(nav->viewControllers().back()->hidesBottomBarWhenPushed());
}

TEST_F(ConversationListTest, AGroupOpensWithItsMeetingsCurrentState) {
    // A directory entry for a meeting in which only the status varies. Its msgid is the group's
    // account and its meetid becomes the meetingID handed to the chat.
    auto meeting = [](const std::string& status) {
        return core::Value::dictionary({{"msgid", "m3101"},
                                        {"nickname", "期中家长会"},
                                        {"headphoto", "http://127.0.0.1:1/m.png"},
                                        {"status", status},
                                        {"meetid", "3101"}});
    };
    server.answer("getnickheadlist", userlist({meeting("1")}));
    store("m3101", chat::MessageBody::makeText("开始了"), false, 1, {}, true);
    showTab();
    ASSERT_TRUE(settle());
    EXPECT_EQ(row(0).name(), "期中家长会");
    // The meeting ended since the directory heard of it.
    server.answer("getnickheadlist", userlist({meeting("0")}));
    list().tableView().tapRow(ui::IndexPath::forRow(0, 0));
    // The tap asks the directory again and opens the chat once the reply is in, so the test waits
    // for the opening and not just for the animation. The status of 0 checked below can only come
    // from that second reply.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !openedChats().empty(); }));
    const core::Value chat = openedChats().at(0);
    EXPECT_EQ(chat["chatter"].str(), "m3101");
    EXPECT_TRUE(chat["isGroup"].toBool());
    EXPECT_EQ(chat["title"].str(), "期中家长会");
    EXPECT_EQ(chat["status"].str(), "0");
    EXPECT_EQ(chat["meetingID"].str(), "3101");
}

}  // namespace
