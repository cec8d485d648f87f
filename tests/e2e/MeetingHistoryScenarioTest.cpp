// The sample meetings' history, put into the chat server's archive as scripts/run does: the
// class-101 parent opens the first meeting of the class tab's 家长会 list and reads what the
// teacher and several parents wrote there before she came, each under their own name.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/AppTest.h"

namespace {

class MeetingHistoryScenario : public e2e::AppTest {};

// The last message of the meeting's history, which shows once the history has come.
const char* kLastWords =
    "太好了，需要四位家长帮忙准备服装和道具，愿意来的家长请在群里接龙。"
    "接下来请大家说说孩子在家的学习习惯。";

// The name label of each conversation row that shows (it is the row's first text).
std::vector<std::string> senders(const e2e::AppDump& dump) {
    std::vector<std::string> names;
    for (const auto& cell : dump.ofClass("EMChatViewCell")) {
        std::string first;
        e2e::AppDump(cell).find([&](const core::Value& v) {
            if (first.empty() && !v["text"].str().empty()) first = v["text"].str();
            return false;
        });
        names.push_back(first);
    }
    return names;
}

TEST_F(MeetingHistoryScenario, TheFirstMeetingOpensWithWhatSeveralPeopleWrote) {
    ASSERT_TRUE(useChat());
    ASSERT_TRUE(seedMeetingHistory({"m3101"}));
    const e2e::AppRun run = runApp(signInLines() + "idle\nwaitgone text=登录成功\n" +
                                   "tap text=班级\nidle\n# The \"家长会\" icon's button.\ntap tag=277\nidle\n"
                                   "dump meetings.json\nscreenshot 1-meetings.png\n"
                                   "tap text=三年级二班期中家长会\nidle\nwaitfor text=" +
                                   kLastWords +
                                   " 60000\nidle\n"
                                   "dump meeting.json\nscreenshot 2-meeting.png\n");
    ASSERT_TRUE(run.succeeded()) << run.describe();

    // The running midterm meeting heads the list: its title shows highest of the class's meetings.
    std::vector<std::pair<double, std::string>> titles;
    for (const char* title : {"三年级二班期中家长会", "亲子共读交流", "运动会报名说明", "寒假安全家长会"}) {
        for (const auto& view : run.dump("meetings.json").withText(title))
            titles.emplace_back(view["frame"]["y"].toDouble(), title);
    }
    ASSERT_EQ(titles.size(), 4u);
    std::sort(titles.begin(), titles.end());
    EXPECT_EQ(titles.front().second, "三年级二班期中家长会");

    const e2e::AppDump& meeting = run.dump("meeting.json");
    EXPECT_EQ(meeting.navigationTitle(), "三年级二班期中家长会");
    const auto names = senders(meeting);
    const std::set<std::string> people(names.begin(), names.end());
    EXPECT_GE(people.size(), 3u) << testing::PrintToString(names);
    EXPECT_EQ(people.count(""), 0u) << "every row names its writer: " << testing::PrintToString(names);
    EXPECT_EQ(people.count("刘老师"), 1u) << testing::PrintToString(names);
}

}  // namespace
