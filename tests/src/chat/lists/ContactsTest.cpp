// The contacts page of the messages tab, the class address book and my groups against a
// loopback server.
#include <gtest/gtest.h>

#include <algorithm>

#include "ChatListsFixture.h"
#include "platform/ui/controls/ImageView.h"
#include "src/chat/contacts/addressListViewController.h"
#include "src/chat/contacts/contactListView.h"
#include "src/chat/contacts/gtoupViewController.h"
#include "src/chat/messageListViewController.h"
#include "src/chat/messagelist/ChatListCell.h"
#include "src/common/controllers/ScreenRegistry.h"
#include "src/common/controllers/baseAppDelegate.h"
#include "src/common/views/MemberCell.h"
#include "tests/support/EventLoop.h"

namespace {

core::Value member(const std::string& id, const std::string& name, const std::string& head = "") {
    core::Value item = core::Value::dictionary({{"username", name}, {"headphoto", head}});
    // An empty id leaves the key out altogether, which is how a member without an account arrives.
    if (!id.empty()) item.set("userid", id);
    return item;
}

// "addresslist" stands at the top level beside "code" and "message", so the whole reply is built
// here.
testsupport::Reply addresslist(std::initializer_list<core::Value> members) {
    return testsupport::Reply::json(
        core::Value::dictionary(
            {{"code", "200"}, {"message", ""}, {"addresslist", core::Value::array(members)}})
            .description());
}

class ContactsTest : public ChatListsFixture {
  protected:
    void SetUp() override {
        ChatListsFixture::SetUp();
        // The directory may ask for names while the tab is on screen. An empty list answers it and
        // leaves the names to the address book.
        server.answer("getnickheadlist", userlist({}));
    }
    void TearDown() override {
        // The screens are released before the base fixture clears the directory and the class id
        // they work with.
        nav.reset();
        tab.reset();
        ChatListsFixture::TearDown();
    }
    // A class id set before this call is loaded as the tab appears, so the server's answer has to
    // be in place first.
    void showTab() {
        tab = ui::ViewController::create<messageListViewController>();
        nav = showInNavigation(tab);
        window->layoutIfNeeded();
    }
    // Valid only after showTab() and while `tab` is held.
    contactListView& page() { return tab->contactList(); }
    std::vector<std::string> names() {
        std::vector<std::string> shown;
        for (const auto& buddy : page().dataSource()) shown.push_back(buddy.username);
        return shown;
    }
    // The ids come in the order the requests reached the server, one per request, so the size also
    // tells how often the page loaded.
    std::vector<std::string> classesAsked() {
        flushRequests();
        std::vector<std::string> ids;
        for (const auto& request : requestsOf("getaddresslist")) ids.push_back(request.field("classid"));
        return ids;
    }

    std::shared_ptr<messageListViewController> tab;
    std::shared_ptr<ui::NavigationController> nav;
};

// Follows the members from the server's answer through the page's data source to the properties
// the conversation screen is opened with.
TEST_F(ContactsTest, TheClassMembersOpenOneToOneChatsWithThePeersData) {
    baseAppDelegate::shared().setClassID("101");
    server.answer("getaddresslist", addresslist({member("2001", "刘老师", "http://127.0.0.1:1/2001.png"),
                                                 member("1102", "李思琪爸爸"), member("", "没有账号")}));
    showTab();
    ASSERT_TRUE(settle());
    EXPECT_EQ(classesAsked(), std::vector<std::string>{"101"});
    EXPECT_EQ(names(), (std::vector<std::string>{"刘老师", "李思琪爸爸"}))
        << "a member without an id cannot chat";
    // The page turns the server's user id into a chat account by putting "zel" in front: 2001
    // becomes "zel2001".
    EXPECT_EQ(page().dataSource().at(0).userid, "zel2001");

    // Brings the contacts page to the front. The animation has to end and the layout has to run
    // before its cells can be read and tapped.
    tab->touchedIndex(1);
    finishAnimations();
    window->layoutIfNeeded();
    EXPECT_EQ(tableCell(page().tableView(), 0, 1).textLabel()->text(), "李思琪爸爸");
    render("messages-tab-contacts");
    page().tableView().tapRow(ui::IndexPath::forRow(0, 0));
    page().tableView().tapRow(ui::IndexPath::forRow(1, 0));
    finishAnimations();
    const auto chats = openedChats();
    ASSERT_EQ(chats.size(), 2u);
    EXPECT_EQ(chats[0]["chatter"].str(), "zel2001");
    EXPECT_FALSE(chats[0]["isGroup"].toBool());
    EXPECT_EQ(chats[0]["title"].str(), "刘老师");
    // Compared as a whole, so an extra key would fail too. From this page "otherId" carries the
    // prefix, unlike the chats opened from the address book.
    EXPECT_EQ(
        chats[0]["sendPersonInfo"],
        core::Value::dictionary(
            {{"otherHead", "http://127.0.0.1:1/2001.png"}, {"otherId", "zel2001"}, {"userName", "刘老师"}}));
    EXPECT_FALSE(chats[1]["sendPersonInfo"].contains("otherHead")) << "no picture, no otherHead";
}

// The signed-in user has classid 101, yet the page loads only for the class id set on the app
// delegate, which is empty here.
TEST_F(ContactsTest, WithoutAClassNothingIsAsked) {
    showTab();
    tab->touchedIndex(1);
    finishAnimations();
    EXPECT_TRUE(classesAsked().empty());
    EXPECT_FALSE(ui::ProgressHUD::isVisible());
    EXPECT_TRUE(page().dataSource().empty());
}

TEST_F(ContactsTest, AnAnswerForAnEarlierClassIsDropped) {
    // Class 101 is answered after 400 ms and class 102 at once, so the answers arrive in the
    // reverse order of the choices.
    server.setHandler([](const testsupport::RecordedRequest& request) -> std::optional<testsupport::Reply> {
        if (request.acttype() != "getaddresslist") return std::nullopt;
        if (request.field("classid") == "101")
            return testsupport::Reply::delayed(400, addresslist({member("1101", "一班的人")}));
        return addresslist({member("1201", "二班的人")});
    });
    baseAppDelegate::shared().setClassID("101");
    showTab();
    baseAppDelegate::shared().setClassID("102");
    // Both requests must have reached the server before the settling, or the first might not be
    // under way when the second is answered.
    ASSERT_TRUE(testsupport::waitUntil([&] { return requestsOf("getaddresslist").size() == 2; }));
    ASSERT_TRUE(settle());
    // 500 ms outlasts the delay of 400 ms, so the late answer has had its time to arrive and
    // overwrite the list before the names are checked.
    testsupport::spinEventLoop(500);
    EXPECT_EQ(names(), std::vector<std::string>{"二班的人"})
        << "the late answer for the earlier class is not shown";
    // The two requests run at once and may reach the server in either order.
    auto asked = classesAsked();
    std::sort(asked.begin(), asked.end());
    EXPECT_EQ(asked, (std::vector<std::string>{"101", "102"}));

    // The id does not change, but setting it still counts as a wish to load: the third request.
    baseAppDelegate::shared().setClassID("102");
    ASSERT_TRUE(settle());
    EXPECT_EQ(classesAsked().size(), 3u) << "setting the same class loads again";
}

// The server's own message is shown when it has one. An empty message and a reply without content
// both fall back to the page's fixed text.
TEST_F(ContactsTest, AFailureSaysWhy) {
    struct Case {
        testsupport::Reply reply;
        std::string shown;
    };
    const Case cases[] = {
        {testsupport::Reply::json(R"({"code":"500","message":"服务器忙"})"), "服务器忙"},
        {testsupport::Reply::json(R"({"code":"500","message":""})"), "获取通讯录失败"},
        {testsupport::Reply::empty(), "获取通讯录失败"},
    };
    baseAppDelegate::shared().setClassID("101");
    showTab();
    // Lets the load started by showing the tab finish first, so its outcome is not taken for that
    // of the first case.
    ASSERT_TRUE(settle());
    for (const Case& c : cases) {
        server.answer("getaddresslist", c.reply);
        // Showing the page loads only while it is empty. Every case ends in a failure that leaves
        // it empty, so the next round loads again.
        page().viewWillShow();
        ASSERT_TRUE(waitForReply());
        EXPECT_EQ(progressError(), c.shown);
        EXPECT_TRUE(page().dataSource().empty());
        // Takes the error down, so the next round cannot read this one's text.
        closeOverlays();
    }
}

// The counterpart of the failures above: with one member in the list, showing the page again, by
// the tab and directly, leaves the count at the single first request.
TEST_F(ContactsTest, ShowingAFilledPageAsksNothing) {
    baseAppDelegate::shared().setClassID("101");
    server.answer("getaddresslist", addresslist({member("1101", "张一凡妈妈")}));
    showTab();
    ASSERT_TRUE(settle());
    tab->touchedIndex(1);
    finishAnimations();
    page().viewWillShow();
    EXPECT_EQ(classesAsked().size(), 1u);
}

TEST_F(ContactsTest, TheGroupingPutsMembersUnderThePinyinOfTheirNames) {
    showTab();
    ASSERT_TRUE(settle());
    // Only the name differs between the entries, so the grouping can depend on nothing else.
    const auto buddy = [](const std::string& name) { return Buddy{name, "", "zel1"}; };
    const auto sections = page().sortDataArray({buddy("张一凡妈妈"), buddy("lily"), buddy("刘老师"),
                                                buddy("Amy"), buddy("2号家长"), buddy("李思琪爸爸")});
    // Keyed by section title, which leaves empty sections out of the comparison. The sections and
    // sectionTitles() must run in parallel; at() throws if a section has no title.
    std::map<std::string, std::vector<std::string>> grouped;
    for (std::size_t s = 0; s < sections.size(); ++s)
        for (const auto& b : sections[s]) grouped[page().sectionTitles().at(s)].push_back(b.username);
    // Only the first letter decides, in either case and for Chinese names by their pinyin: "lily"
    // and 刘 both go under L. A name starting with a digit goes under "#". 刘 stays before 李 as in
    // the input, although "li" would sort before "liu".
    EXPECT_EQ(grouped,
              (std::map<std::string, std::vector<std::string>>{
                  {"A", {"Amy"}},
                  {"L", {"lily", "刘老师", "李思琪爸爸"}},  // one letter each: the order they came in
                  {"Z", {"张一凡妈妈"}},
                  {"#", {"2号家长"}}}));
    EXPECT_TRUE(page().dataSource().empty()) << "the page itself never groups";
}

class AddressBookTest : public ChatListsFixture {
  protected:
    void SetUp() override {
        ChatListsFixture::SetUp();
        // The screen is made by its class name in show(), which works only once it is registered.
        addressListViewController::registerScreen();
    }
    void TearDown() override {
        nav.reset();
        screen.reset();
        ChatListsFixture::TearDown();
    }
    void show() {
        // The class comes in as the "ID" property, as it does when another screen opens this one
        // by name. The cast gives null if the registry makes no screen or one of another class.
        screen = std::dynamic_pointer_cast<addressListViewController>(
            ScreenRegistry::make("addressListViewController", core::Value::dictionary({{"ID", "101"}})));
        ASSERT_TRUE(screen) << "registered under its class name";
        nav = showInNavigation(screen);
        // The book loads as it appears, so a test sets the server's answer before calling show().
        ASSERT_TRUE(settle());
        window->layoutIfNeeded();
    }
    std::shared_ptr<addressListViewController> screen;
    std::shared_ptr<ui::NavigationController> nav;
};

TEST_F(AddressBookTest, MembersOpenChatsWithTheBareUserIdAsThePeer) {
    server.answer("getaddresslist", addresslist({member("1101", "张一凡妈妈", "http://127.0.0.1:1/1101.png"),
                                                 member("1102", "李思琪爸爸")}));
    show();
    // The "ID" property goes out as "classid".
    EXPECT_EQ(requestsOf("getaddresslist").at(0).field("classid"), "101");
    // Casting to a reference throws if the row is not a MemberCell, which ends the test here
    // instead of reading a wrong cell.
    auto& cell = dynamic_cast<MemberCell&>(tableCell(screen->table(), 0, 1));
    EXPECT_EQ(cell.name().text(), "李思琪爸爸");
    EXPECT_TRUE(cell.name().isDescendantOf(cell.contentView())) << "drawn with the row";
    EXPECT_TRUE(cell.avatar().isDescendantOf(cell.contentView())) << "drawn with the row";
    EXPECT_FALSE(cell.avatar().image()) << "an empty circle, no placeholder";
    EXPECT_TRUE(screen->labelNoData().isHidden());
    render("address-book");

    screen->table().tapRow(ui::IndexPath::forRow(0, 0));
    finishAnimations();
    ASSERT_EQ(openedChats().size(), 1u);
    const core::Value chat = openedChats().at(0);
    // The peer is the chat account with its prefix, while "otherId" below is the bare user id. The
    // two must not be mixed up when this data is changed.
    EXPECT_EQ(chat["chatter"].str(), "zel1101");
    EXPECT_EQ(chat["title"].str(), "张一凡妈妈");
    EXPECT_EQ(chat["sendPersonInfo"]["otherId"].str(), "1101");
    EXPECT_EQ(chat["sendPersonInfo"]["otherHead"].str(), "http://127.0.0.1:1/1101.png");
    EXPECT_EQ(chat["sendPersonInfo"]["userName"].str(), "张一凡妈妈");

    // Back from the conversation the book loads again.
    nav->popViewController(false);
    finishAnimations();
    ASSERT_TRUE(settle());
    // One request for the first showing and one for the return. Unlike the contacts page, the book
    // loads again although it has members.
    EXPECT_EQ(requestsOf("getaddresslist").size(), 2u);
}

// Goes through three answers on one screen: empty, one member, failure. The text and the table
// take turns, and only a successful answer switches between them.
TEST_F(AddressBookTest, AnEmptyClassShowsItsTextAndAFailedReloadKeepsTheList) {
    server.answer("getaddresslist", addresslist({}));
    show();
    EXPECT_FALSE(screen->labelNoData().isHidden());
    // With no members the table is hidden too, so the text stands alone.
    EXPECT_TRUE(screen->table().isHidden());
    EXPECT_EQ(screen->labelNoData().tag(), addressListViewController::kNoDataTag);
    render("address-book-empty");

    server.answer("getaddresslist", addresslist({member("1101", "张一凡妈妈")}));
    // Loads again without leaving the screen, and the member that arrives brings the table back
    // and hides the text.
    screen->getdata();
    ASSERT_TRUE(settle());
    EXPECT_TRUE(screen->labelNoData().isHidden());
    EXPECT_FALSE(screen->table().isHidden());

    server.answer("getaddresslist", testsupport::Reply::json(R"({"code":"500","message":""})"));
    screen->getdata();
    ASSERT_TRUE(waitForReply());
    EXPECT_EQ(progressError(), "获取通讯录失败");
    // The member from the second answer is still there: a failure reports its error and leaves the
    // list as it was, so it is not mistaken for an empty class.
    EXPECT_EQ(screen->members().size(), 1u);
    EXPECT_FALSE(screen->table().isHidden());
}

class GroupsTest : public ChatListsFixture {
  protected:
    void TearDown() override {
        nav.reset();
        screen.reset();
        ChatListsFixture::TearDown();
    }
    void show() {
        screen = ui::ViewController::create<gtoupViewController>();
        nav = showInNavigation(screen);
        // The groups are asked for as the screen appears. The answer to "getgrouplist" must be set
        // before show(), whether it is a list or a failure.
        ASSERT_TRUE(waitForReply());
        window->layoutIfNeeded();
    }
    // The picture's address is built from the id, so a test can tell from it which group a cell or
    // a chat belongs to.
    static core::Value group(const std::string& id, const std::string& name) {
        return core::Value::dictionary(
            {{"groupid", id}, {"name", name}, {"imagepath", "http://127.0.0.1:1/" + id + ".png"}});
    }
    std::shared_ptr<gtoupViewController> screen;
    std::shared_ptr<ui::NavigationController> nav;
};

// Two sources meet in the opened chat: name and picture come from the group list, status and
// meeting id from the directory, which is asked at the tap.
TEST_F(GroupsTest, GroupsOpenTheirChatWithTheMeetingAsTheServerHasItNow) {
    server.answer(
        "getgrouplist",
        ok(core::Value::dictionary({{"grouplist", core::Value::array({group("g101", "三年级二班家长群"),
                                                                      group("m3101", "期中家长会")})}})));
    // The directory gives the group another name on purpose, so the title check below shows which
    // source won.
    server.answer("getnickheadlist",
                  userlist({core::Value::dictionary(
                      {{"msgid", "m3101"}, {"nickname", "别的名字"}, {"status", "0"}, {"meetid", "3101"}})}));
    show();
    auto& cell = dynamic_cast<ChatListCell&>(tableCell(screen->table(), 0, 1));
    EXPECT_EQ(cell.name(), "期中家长会");
    EXPECT_EQ(cell.imageURL(), "http://127.0.0.1:1/m3101.png");
    EXPECT_TRUE(cell.unreadLabel().isHidden());
    render("my-groups");

    screen->table().tapRow(ui::IndexPath::forRow(1, 0));
    // The tap does not open the chat at once. It opens after the directory has answered, so the
    // test waits for the screen instead of for an animation.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !openedChats().empty(); }));
    // A group id is sent whole, since it has no "zel" to take off.
    EXPECT_EQ(requestsOf("getnickheadlist").at(0).field("msgid"), "m3101");
    const core::Value chat = openedChats().at(0);
    EXPECT_EQ(chat["chatter"].str(), "m3101");
    EXPECT_TRUE(chat["isGroup"].toBool());
    EXPECT_TRUE(chat["isInMessageList"].toBool());
    EXPECT_EQ(chat["title"].str(), "期中家长会") << "the list's name, whatever the directory says";
    EXPECT_EQ(chat["groupHead"].str(), "http://127.0.0.1:1/m3101.png");
    // These two are read after the refresh; the group list itself carries neither of them.
    EXPECT_EQ(chat["status"].str(), "0");
    EXPECT_EQ(chat["meetingID"].str(), "3101");
}

TEST_F(GroupsTest, AFailedLoadSaysSo) {
    // The message is empty, so the screen has to supply its own text, and the list stays empty.
    server.answer("getgrouplist", testsupport::Reply::json(R"({"code":"500","message":""})"));
    show();
    EXPECT_EQ(progressError(), gtoupViewController::kFailureText);
    EXPECT_TRUE(screen->groups().empty());
}

}  // namespace
