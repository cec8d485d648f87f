// Chat messages arriving while the app shows: the messages tab's badge and the conversation list
// follow them on whatever tab shows, without a tab switch.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "AppFrameFixture.h"
#include "src/chat/messageListViewController.h"
#include "src/chat/messagelist/ChatListCell.h"
#include "src/chat/messagelist/messageListView.h"

namespace {

// Parent 7 of class 12 signed in, on the class tab the launch chose; parent 8 writes from
// another installation on the same chat server.
class ChatArrivalsTest : public AppFrameFixture {
  protected:
    void SetUp() override {
        AppFrameFixture::SetUp();
        server.answer("gethomenoread",
                      ok(core::Value::dictionary({{"noticecount", "0"}, {"spacecount", "0"}})));
        server.answer("getaddresslist", ok(core::Value::dictionary({{"addresslist", core::Value::array()}})));
        server.answer("getnickheadlist", ok(core::Value::dictionary({{"userlist", core::Value::array()}})));
        logInWithClass("12");
        launch();
        logInChat();
    }

    void fromPeer(const std::string& text) {
        otherInstallation("p8").sendMessage("p7", false, chat::MessageBody::makeText(text),
                                            core::Value::dictionary({{"nickName", "李思琪爸爸"}}));
    }
    // The badge text of a tab, or nothing while hidden.
    std::optional<std::string> badge(std::size_t tab) {
        ui::Label* label = tabs().badgeLabel(tab);
        if (!label || label->isHidden()) return std::nullopt;
        return label->text();
    }
    bool badgeBecomes(const std::optional<std::string>& text) {
        return testsupport::waitUntil([&] { return badge(2) == text; });
    }
    messageListViewController& messagesTab() {
        auto* nav = dynamic_cast<ui::NavigationController*>(
            tabs().viewControllers().at(AppDelegate::kMessageTab).get());
        return dynamic_cast<messageListViewController&>(*nav->viewControllers().front());
    }
    messageListView& list() { return messagesTab().messageList(); }
};

TEST_F(ChatArrivalsTest, TheMessagesBadgeCountsArrivalsOnTheClassTab) {
    ASSERT_EQ(tabs().selectedIndex(), AppDelegate::kClassTab);
    ASSERT_EQ(badge(2), std::nullopt);
    fromPeer("明天春游");
    ASSERT_TRUE(badgeBecomes("1"));
    fromPeer("记得带水");
    ASSERT_TRUE(badgeBecomes("2"));
    EXPECT_EQ(tabs().selectedIndex(), AppDelegate::kClassTab) << "no tab switch";
}

TEST_F(ChatArrivalsTest, TheShownConversationListTakesEachArrivalAtOnce) {
    tapTab(AppDelegate::kMessageTab);
    ASSERT_TRUE(list().dataSource().empty());
    ASSERT_FALSE(list().labelNoData().isHidden());

    fromPeer("明天春游");
    ASSERT_TRUE(testsupport::waitUntil([&] { return list().dataSource().size() == 1; }));
    // Named once the directory has answered it does not know him (the row is made again then).
    auto row0 = [&]() -> ChatListCell& {
        window->layoutIfNeeded();
        return dynamic_cast<ChatListCell&>(tableCell(list().tableView(), 0, 0));
    };
    ASSERT_TRUE(testsupport::waitUntil([&] { return row0().name() == "李思琪爸爸"; })) << row0().name();
    auto& row = row0();
    EXPECT_EQ(row.detailLabel().text(), "明天春游");
    EXPECT_EQ(row.unreadCount(), 1);
    EXPECT_TRUE(list().labelNoData().isHidden());
    ASSERT_TRUE(badgeBecomes("1"));

    fromPeer("记得带水");
    ASSERT_TRUE(badgeBecomes("2"));
    ASSERT_TRUE(testsupport::waitUntil([&] {
        window->layoutIfNeeded();
        return dynamic_cast<ChatListCell&>(tableCell(list().tableView(), 0, 0)).unreadCount() == 2;
    }));
    EXPECT_EQ(dynamic_cast<ChatListCell&>(tableCell(list().tableView(), 0, 0)).detailLabel().text(),
              "记得带水");
    EXPECT_EQ(tabs().selectedIndex(), AppDelegate::kMessageTab);
    render("messages-tab-new-arrival");
}

TEST_F(ChatArrivalsTest, TheListBehindTheContactsPageWaitsUntilItShows) {
    tapTab(AppDelegate::kMessageTab);
    messagesTab().touchedIndex(1);
    finishAnimations();
    fromPeer("明天春游");
    ASSERT_TRUE(badgeBecomes("1"));
    EXPECT_TRUE(list().dataSource().empty()) << "the hidden page is not rebuilt";
    messagesTab().touchedIndex(0);
    finishAnimations();
    EXPECT_EQ(list().dataSource().size(), 1u);
}

}  // namespace
