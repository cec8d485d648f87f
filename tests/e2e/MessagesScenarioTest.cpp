// Two parents of class 101 chat through the messages tab: the first opens the second from the
// contacts page and writes; the second finds the conversation with one unread message and the
// tab's badge, opens it (both clear) and answers from the class address book; the answer waits
// unread in the first's list. Both type their messages and send them with Return.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/e2e/AppTest.h"
#include "tests/e2e/TwoAppsTest.h"

namespace {

using e2e::has;

const char* kHello = "你好，周五家长会见！";
const char* kMessagesAnswer = "收到，周五见！";

class MessagesScenario : public e2e::TwoAppsTest {
  protected:
    // Signed in, the sign-in's hint gone.
    static std::string signedIn(const std::string& user, const std::string& password) {
        return e2e::AppTest::signInLines(user, password) + "idle\nwaitgone text=登录成功\n";
    }
    // Dump and screenshot of the profile's state under one name.
    std::string look(const std::string& profile, const std::string& name) const {
        return "dump " + file(profile, name + ".json") + "\nscreenshot " + file(profile, name + ".png") +
               "\n";
    }
};

e2e::AppDump::Tab messagesTab(const e2e::AppDump& dump) {
    for (const auto& tab : dump.tabs())
        if (tab.title == "消息") return tab;
    return {};
}

// The texts of the conversation rows that show, row by row.
std::vector<std::vector<std::string>> listRows(const e2e::AppDump& dump) {
    std::vector<std::vector<std::string>> out;
    for (const auto& cell : dump.ofClass("ChatListCell")) {
        std::vector<std::string> texts;
        e2e::AppDump(cell).find([&](const core::Value& v) {
            if (!v["text"].str().empty()) texts.push_back(v["text"].str());
            return false;
        });
        out.push_back(texts);
    }
    return out;
}

// The texts of the row that names `name`; none when no row does.
std::vector<std::string> rowOf(const std::vector<std::vector<std::string>>& all, const std::string& name) {
    for (const auto& row : all)
        if (std::find(row.begin(), row.end(), name) != row.end()) return row;
    return {};
}

// The messages tab's unread count (no badge: none).
int unreadOnTab(const e2e::AppDump& dump) {
    const auto badge = messagesTab(dump).badge;
    return badge.empty() ? 0 : std::stoi(badge);
}

TEST_F(MessagesScenario, AMessageFromTheContactsPageWaitsUnreadAndTheAnswerComesFromTheAddressBook) {
    const std::string mother = "mother";  // 13800000001, 小明妈妈
    const std::string other = "other";    // 13800000005, 张一凡妈妈, of the same class
    start(mother,
          signedIn("13800000001", "parent01") +
              "tap text=消息\nidle\ntap tag=2\nidle\nwaitfor text=张一凡妈妈\n" + look(mother, "1-contacts") +
              "tap text=张一凡妈妈\nidle\nwaitfor placeholder=输入新消息\n" + look(mother, "2-chat") +
              "type placeholder=输入新消息 " + kHello + "\nkey return\nidle\nwaitfor text=" + kHello + "\n" +
              look(mother, "2-chat-sent") + "tap image=nav_back\nidle\n" + "tap tag=1\nidle\nwaitfor text=" +
              kHello + "\n" + look(mother, "3-sent") + "waitfor text=" + kMessagesAnswer +
              " 60000\n"
              "tap text=班级\nidle\ntap text=消息\nidle\nwaitfor text=" +
              kMessagesAnswer + "\n" + look(mother, "4-answered") + "quit\n");
    start(other,
          signedIn("13800000005", "parent05") + "tap text=消息\nidle\nwaitfor text=" + kHello +
              " 60000\nidle\n" + look(other, "1-unread") + "tap text=小明妈妈\nidle\nwaitfor text=" + kHello +
              "\n" + look(other, "2-opened") + "tap image=nav_back\nidle\n" + look(other, "3-read") +
              "tap text=班级\nidle\nwaitfor tag=276\n# The \"通讯录\" icon's button.\ntap "
              "tag=276\nidle\nwaitfor text=小明妈妈\n" +
              look(other, "4-address-book") + "tap text=小明妈妈\nidle\nwaitfor placeholder=输入新消息\n" +
              "type placeholder=输入新消息 " + kMessagesAnswer + "\nkey return\nidle\nwaitfor text=" +
              kMessagesAnswer + "\n" + look(other, "5-answered") + "quit\n");

    EXPECT_EQ(finish(other), 0) << output(other);
    EXPECT_EQ(finish(mother), 0) << output(mother);

    // The first parent finds the second on the contacts page and opens their conversation.
    const e2e::AppDump contacts = dump(mother, "1-contacts.json");
    EXPECT_FALSE(contacts.withText("张一凡妈妈").empty()) << "the class's other parent is listed";
    EXPECT_EQ(dump(mother, "2-chat.json").navigationTitle(), "张一凡妈妈");
    EXPECT_FALSE(dump(mother, "2-chat-sent.json").withText(kHello).empty()) << "typed and sent with Return";
    // Her own message shows on the peer's row, under the peer's name, never her own; the rooms
    // of her class's meetings have rows of their own, with their history.
    const e2e::AppDump sentDump = dump(mother, "3-sent.json");
    const auto sent = rowOf(listRows(sentDump), "张一凡妈妈");
    ASSERT_FALSE(sent.empty());
    EXPECT_TRUE(has(sent, "张一凡妈妈")) << testing::PrintToString(sent);
    EXPECT_TRUE(has(sent, kHello));
    EXPECT_FALSE(has(sent, "小明妈妈"));

    // The second parent: one unread message on the row, and one more on the tab than once it is
    // read (the meetings' history waits unread too).
    const e2e::AppDump unread = dump(other, "1-unread.json");
    const auto arrived = rowOf(listRows(unread), "小明妈妈");
    ASSERT_FALSE(arrived.empty());
    EXPECT_TRUE(has(arrived, "小明妈妈")) << testing::PrintToString(arrived);
    EXPECT_TRUE(has(arrived, kHello));
    EXPECT_TRUE(has(arrived, "1")) << "the row's unread count";
    const e2e::AppDump opened = dump(other, "2-opened.json");
    EXPECT_EQ(opened.navigationTitle(), "小明妈妈");
    EXPECT_FALSE(opened.withText(kHello).empty()) << "the message shows in the conversation";
    // Opening it cleared both.
    const e2e::AppDump read = dump(other, "3-read.json");
    EXPECT_EQ(unreadOnTab(unread), unreadOnTab(read) + 1);
    const auto afterReading = rowOf(listRows(read), "小明妈妈");
    ASSERT_FALSE(afterReading.empty());
    ASSERT_FALSE(read.ofClass("ChatListCell").empty());
    ASSERT_FALSE(unread.ofClass("ChatListCell").empty());
    EXPECT_EQ(read.ofClass("ChatListCell")[0]["frame"]["y"].toDouble(),
              unread.ofClass("ChatListCell")[0]["frame"]["y"].toDouble())
        << "the tab's page stands where it stood before the conversation";
    EXPECT_FALSE(has(afterReading, "1")) << testing::PrintToString(afterReading);
    // The answer goes from the class address book.
    EXPECT_EQ(dump(other, "4-address-book.json").navigationTitle(), "通讯录");
    EXPECT_EQ(dump(other, "5-answered.json").navigationTitle(), "小明妈妈");

    // Back in the first app the answer waits unread.
    const e2e::AppDump answered = dump(mother, "4-answered.json");
    EXPECT_EQ(unreadOnTab(answered), unreadOnTab(sentDump) + 1);
    const auto withAnswer = rowOf(listRows(answered), "张一凡妈妈");
    ASSERT_FALSE(withAnswer.empty());
    EXPECT_TRUE(has(withAnswer, kMessagesAnswer)) << testing::PrintToString(withAnswer);
    EXPECT_TRUE(has(withAnswer, "1"));
}

}  // namespace
