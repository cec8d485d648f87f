// The chat rooms the sample server keeps for its groups and meetings, and how it hands them on.
#include "tools/sample-server/ChatRooms.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <map>

#include "platform/core/Json.h"
#include "tests/tools/sample-server/RunningSampleServer.h"

namespace sampletest {
namespace {

using testing::Contains;
using testing::Not;

// Indexes the rows by id, so the order of the reply is lost and a later row with the same id
// replaces an earlier one.
std::map<std::string, core::Value> byId(const core::Value& rooms) {
    std::map<std::string, core::Value> found;
    for (const auto& room : rooms["groups"].items()) found[room["id"].str()] = room;
    return found;
}

std::vector<std::string> members(const core::Value& room) {
    std::vector<std::string> accounts;
    for (const auto& m : room["members"].items()) accounts.push_back(m.str());
    return accounts;
}

TEST(ChatRooms, EveryGroupAndMeetingOnceWithItsMembersChatAccounts) {
    RunningSampleServer running;
    auto rooms =
        byId(running.server().withState([](sample::SampleState& s) { return sample::chatRooms(s); }));
    // The ids are checked first because operator[] on the map below would insert an empty room for
    // a missing id and hide the reason for the failure.
    for (const char* id : {"g101", "g102", "g201", "m3101", "pm101reading", "pm101sports", "pm102term"})
        EXPECT_TRUE(rooms.count(id)) << id;
    EXPECT_EQ(rooms["m3101"]["name"].str(), "三年级二班期中家长会") << "the group's own name, once";
    const auto classGroup = members(rooms["g101"]);
    EXPECT_THAT(classGroup, Contains("zel1001"));
    EXPECT_THAT(classGroup, Contains("zel1101"));
    EXPECT_THAT(classGroup, Contains("zel2001")) << "the class teacher";
    EXPECT_THAT(classGroup, Not(Contains("zel1004"))) << "a parent of another class";
    EXPECT_THAT(classGroup, Not(Contains("zel1002"))) << "a parent who has not joined";
    // Unlike the Contains checks above, this matcher is exact: five accounts in any order, with no
    // extra and no repeated one.
    EXPECT_THAT(members(rooms["g201"]),
                testing::UnorderedElementsAre("zel1001", "zel1101", "zel1102", "zel1103", "zel2001"));
    EXPECT_EQ(members(rooms["pm101reading"]), classGroup) << "a meeting's members are its class's";
}

// A meeting called through the app has its room before the app hears that the meeting exists.
TEST(ChatRooms, ANewMeetingIsHandedOnBeforeItsCallIsAnswered) {
    // Declared before the server, so it is destroyed after it: the folder still exists while the
    // server and its publisher are alive.
    QTemporaryDir dir;
    const std::string file = dir.filePath("rooms.json").toStdString();
    const std::string seen = dir.filePath("seen.json").toStdString();
    const std::string program = dir.filePath("hook.sh").toStdString();
    {
        // The inner block closes the stream, so the whole script is on disk before it can be run.
        std::ofstream hook(program);
        // The script copies the file named by its first argument after a second's delay. If the
        // call were answered without waiting for the hook, seen.json would not be there yet when
        // the test reads it.
        hook << "#!/bin/sh\nsleep 1\ncp \"$1\" '" << seen << "'\n";
    }
    // A file made by ofstream has no execute permission, and the script is started as a program.
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    RunningSampleServer running;
    auto publisher = std::make_shared<sample::ChatRoomPublisher>(file, program);
    running.server().withState([&](sample::SampleState& state) {
        // The callback holds its own shared_ptr, so the publisher lives as long as the state keeps
        // the callback.
        state.afterChange = [publisher](const sample::SampleState& s) { publisher->publish(s, true); };
    });
    const core::Value made = running.call(
        "addparentmeet",
        {{"classid", "101"}, {"title", "六一活动"}, {"content", "节目安排"}, {"userid", "2001"}});
    ASSERT_EQ(made["code"].str(), "200") << made["message"].str();
    // The new meeting's group id comes from the first row of the list a parent of the class gets,
    // although a teacher called the meeting.
    const std::string group =
        running
            .call("getparentmeetlist",
                  {{"userid", "1001"}, {"classid", "101"}, {"startpage", "1"}})["meetlist"]
            .at(0)["groupid"]
            .str();
    auto rooms = byId(core::json::parse(RunningSampleServer::readFile(seen)));
    ASSERT_TRUE(rooms.count(group)) << "the hook had the new room when the call was answered";
    EXPECT_EQ(rooms[group]["name"].str(), "六一活动");
    // The same bytes in both files mean that the hook was given the finished room file, and that
    // reading the meeting list afterwards did not change it.
    EXPECT_EQ(RunningSampleServer::readFile(file), RunningSampleServer::readFile(seen));
}

}  // namespace
}  // namespace sampletest
