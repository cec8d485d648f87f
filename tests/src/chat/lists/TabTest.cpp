// The messages tab: its two pages behind the strip and the button to the groups.
#include <gtest/gtest.h>

#include "ChatListsFixture.h"
#include "platform/ui/base/Screen.h"
#include "src/chat/contacts/contactListView.h"
#include "src/chat/contacts/gtoupViewController.h"
#include "src/chat/messageListViewController.h"
#include "src/chat/messagelist/messageListView.h"
#include "src/common/controllers/baseAppDelegate.h"

namespace {

// Drives the messages tab through its strip, its group button and the navigation stack, and checks
// which page is visible and which one reloads. SetUp answers the directory with empty lists and
// waits until the tab's first requests are done, so later requests can be put down to the step
// under test. Tests tell a reload of the contacts page by one more address request, and a reload
// of the conversations by a message stored beforehand turning up in the data source.
class MessagesTabTest : public ChatListsFixture {
  protected:
    void SetUp() override {
        ChatListsFixture::SetUp();
        server.answer("getnickheadlist", userlist({}));
        server.answer("getaddresslist", ok(core::Value::dictionary({{"addresslist", core::Value::array()}})));
        server.answer("getgrouplist", ok(core::Value::dictionary({{"grouplist", core::Value::array()}})));
        baseAppDelegate::shared().setClassID("101");
        tab = ui::ViewController::create<messageListViewController>();
        nav = showInNavigation(tab);
        EXPECT_TRUE(settle());
    }
    void TearDown() override {
        nav.reset();
        tab.reset();
        ChatListsFixture::TearDown();
    }
    // Gives the total since the test began, after flushing what is still on its way. Callers
    // therefore note the count before a step and compare it with the count after.
    std::size_t addressRequests() {
        flushRequests();
        return requestsOf("getaddresslist").size();
    }
    std::shared_ptr<messageListViewController> tab;
    std::shared_ptr<ui::NavigationController> nav;
};

TEST_F(MessagesTabTest, TheStripAloneSwitchesPages) {
    const double w = ui::Screen::bounds().width();
    EXPECT_EQ(tab->pageIndex(), 0);
    EXPECT_FALSE(tab->viewScroll().isScrollEnabled()) << "a drag does not change the page";
    // The contacts page lies one screen width to the right, which is why showing it means a scroll
    // offset of w.
    EXPECT_EQ(tab->contactList().frame().x(), w);
    store("zel1101", chat::MessageBody::makeText("新消息"), false, 1);
    // Page 0 is already showing, so touching it is no change of page. The message just stored
    // stays out of the list until a real switch back.
    tab->touchedIndex(0);
    EXPECT_TRUE(tab->messageList().dataSource().empty()) << "the page shown again is not reloaded";

    const auto asked = addressRequests();
    tab->touchedIndex(1);
    finishAnimations();
    EXPECT_EQ(tab->pageIndex(), 1);
    EXPECT_EQ(tab->viewScroll().contentOffset().x, w);
    EXPECT_EQ(addressRequests(), asked + 1) << "the empty contacts page asks again";
    ASSERT_TRUE(settle());

    tab->touchedIndex(0);
    finishAnimations();
    EXPECT_EQ(tab->viewScroll().contentOffset().x, 0);
    // Coming from page 1 this is a real change, so the message stored at the start now has its
    // row.
    EXPECT_EQ(tab->messageList().dataSource().size(), 1u) << "the conversations rebuilt as they show";
}

TEST_F(MessagesTabTest, ComingBackShowsThePageItWasLeftOn) {
    tab->touchedIndex(1);
    finishAnimations();
    ASSERT_TRUE(settle());
    // Stored while the contacts page is in front. If coming back also reloaded the hidden list,
    // this message would appear there.
    store("zel1101", chat::MessageBody::makeText("新消息"), false, 1);
    nav->pushViewController(ui::ViewController::create<ui::ViewController>(), false);
    EXPECT_FALSE(nav->isNavigationBarHidden()) << "a pushed screen has the stack's bar";
    // Counted after the push, so the one extra request belongs to the return alone.
    const auto asked = addressRequests();
    nav->popViewController(false);
    finishAnimations();
    ASSERT_TRUE(settle());
    EXPECT_EQ(tab->pageIndex(), 1);
    EXPECT_EQ(tab->viewScroll().contentOffset().x, ui::Screen::bounds().width());
    EXPECT_EQ(addressRequests(), asked + 1) << "the contacts page is told it shows";
    EXPECT_TRUE(tab->messageList().dataSource().empty()) << "the other page is left as it was";
    EXPECT_TRUE(nav->isNavigationBarHidden()) << "the screen draws its own bar";
}

TEST_F(MessagesTabTest, TheGroupButtonOpensMyGroups) {
    tap(tab->groupButton());
    finishAnimations();
    // The cast gives null when the top screen is of another class, for example when nothing was
    // pushed, and the assertion stops the test before it is used.
    auto groups = std::dynamic_pointer_cast<gtoupViewController>(nav->viewControllers().back());
    ASSERT_TRUE(groups);
    EXPECT_TRUE(groups->hidesBottomBarWhenPushed());
    EXPECT_FALSE(nav->isNavigationBarHidden()) << "the groups screen has its way back";
    ASSERT_TRUE(settle());
    EXPECT_EQ(requestsOf("getgrouplist").size(), 1u);
}

}  // namespace
