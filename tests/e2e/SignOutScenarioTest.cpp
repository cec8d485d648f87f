// One app, three parents in turn: the class-101 parent signs in, walks every tab and writes to
// another parent; she signs out and the class-102 parent signs in and walks every tab; then the
// parent who has joined no class does the same. Nothing of an earlier parent shows to a later
// one: not the class, its feed, adverts, members or groups, not the conversations, the chat
// directory's names and pictures, the time albums or the applications.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tests/e2e/AppTest.h"

namespace {

class SignOutScenario : public e2e::AppTest {};

const char* kHello = "明天的春游记得带水壶。";

// Every tab in turn, a dump of each page under the prefix; the time albums and the parent's own
// applications from the me tab.
std::string walk(const std::string& who) {
    auto look = [&](const std::string& name) {
        return "dump " + who + "-" + name + ".json\nscreenshot " + who + "-" + name + ".png\n";
    };
    return "tap text=班级\nidle\n" + look("class") + "tap text=社区\nidle\nwaitfor text=家长交流区\n" +
           look("community") + "tap text=消息\nidle\ntap tag=1\nidle\n" + look("messages") +
           "tap tag=2\nidle\n" + look("contacts") + "tap image=icon_group\nidle\n" + look("groups") +
           "tap image=nav_back\nidle\n"
           "tap text=我的\nidle\n" +
           look("me") + "tap image=me_time\nidle\n" + look("albums") +
           "tap image=nav_back\nidle\n"
           "tap text=审批\nidle\nwaitfor image=shenqing_icon\ntap image=shenqing_icon\nidle\n" +
           look("applications") + "tap image=nav_back\nidle\ntap image=nav_back\nidle\n";
}

std::string signIn(const std::string& user, const std::string& password) {
    // The "登录成功" hint has gone before the walk.
    return e2e::AppTest::signInLines(user, password) + "idle\nwaitgone text=登录成功\n";
}

const std::string kSignOut = "tap text=我的\nidle\ntap text=退出登录\nidle\nalert 确定\nidle\n";

// Texts and picture names anywhere in the dump (shown or not) that hold one of the words.
std::vector<std::string> leaks(const e2e::AppDump& dump, const std::vector<std::string>& words) {
    std::vector<std::string> found;
    dump.find(
        [&](const core::Value& view) {
            for (const char* field : {"text", "placeholder", "image"}) {
                const std::string value = view[field].str();
                for (const std::string& word : words) {
                    if (!value.empty() && value.find(word) != std::string::npos)
                        found.push_back(view["class"].str() + " " + field + ": " + value);
                }
            }
            return false;
        },
        false);
    return found;
}

const std::vector<std::string> kPages = {"class", "messages", "contacts",    "groups",
                                         "me",    "albums",   "applications"};

TEST_F(SignOutScenario, TheNextParentFindsNothingOfTheOneWhoSignedOut) {
    ASSERT_TRUE(useChat());
    const e2e::AppRun run =
        runApp(signIn("13800000001", "parent01") +
                   // The first parent writes to another of her class, so that her list holds a conversation.
                   "tap text=消息\nidle\ntap tag=2\nidle\nwaitfor text=张一凡妈妈\ntap "
                   "text=张一凡妈妈\nidle\nwaitfor placeholder=输入新消息\n"
                   "type placeholder=输入新消息 " +
                   kHello + "\nkey return\nidle\nwaitfor text=" + kHello + "\ntap image=nav_back\nidle\n" +
                   walk("1001") + kSignOut + signIn("chen.parent@example.com", "parent04") + walk("1004") +
                   kSignOut + signIn("13800000002", "parent02") + walk("1002") + kSignOut,
               {.timeoutMs = 240000});
    ASSERT_TRUE(run.succeeded()) << run.describe();

    // What the first parent saw, so that its absence later means something.
    EXPECT_EQ(run.dump("1001-class.json").navigationTitle(), "三年级二班");
    EXPECT_FALSE(run.dump("1001-messages.json").withText(kHello).empty());
    EXPECT_FALSE(run.dump("1001-contacts.json").withText("张一凡妈妈").empty());
    EXPECT_FALSE(run.dump("1001-me.json").withText("王小明家长").empty());
    EXPECT_FALSE(leaks(run.dump("1001-albums.json"), {"小明的成长"}).empty()) << "her time album";
    EXPECT_FALSE(
        run.dump("1001-applications.json").withText("王小明因感冒发烧，5月13日请假一天，在家休息。").empty());

    // The class-102 parent sees her own class and herself.
    EXPECT_EQ(run.dump("1004-class.json").navigationTitle(), "五年级一班");
    EXPECT_FALSE(run.dump("1004-contacts.json").withText("王子睿妈妈").empty()) << "her class's members";
    EXPECT_FALSE(run.dump("1004-me.json").withText("陈一鸣家长").empty());
    // The parent of no class is asked to join one.
    EXPECT_FALSE(run.dump("1002-class.json").withText("加入班级").empty());
    EXPECT_FALSE(run.dump("1002-me.json").withText("李华家长").empty());

    const std::vector<std::string> firstParent = {"三年级二班",  "张一凡妈妈", "王小明家长",   "小明妈妈",
                                                  "avatar-1001", "小明的成长", "王小明因感冒", kHello};
    const std::vector<std::string> secondParent = {"五年级一班", "王子睿妈妈", "陈一鸣家长", "avatar-1004"};
    for (const std::string& page : kPages) {
        EXPECT_EQ(leaks(run.dump("1004-" + page + ".json"), firstParent), std::vector<std::string>{})
            << "1004's " << page;
        std::vector<std::string> both = firstParent;
        both.insert(both.end(), secondParent.begin(), secondParent.end());
        EXPECT_EQ(leaks(run.dump("1002-" + page + ".json"), both), std::vector<std::string>{})
            << "1002's " << page;
    }
}

}  // namespace
