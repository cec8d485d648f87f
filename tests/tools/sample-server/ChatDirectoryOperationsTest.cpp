/*
 * Checks the sample server's lookups of people and groups: names and pictures by id, the address
 * book of a class, and the groups a user belongs to. The tests only read, so no step depends on an
 * earlier one. Besides the rows, they fix the order of the results and who is refused.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "tests/tools/sample-server/RunningSampleServer.h"
#include "tests/tools/sample-server/SampleIds.h"

namespace sampletest {
namespace {

using testing::ElementsAre;

// A parent whose group is g102, used as the outsider to class 101.
constexpr const char* kOtherClassParentId = "1004";

class ChatDirectoryOperations : public testing::Test {
  protected:
    // Takes the ids as one comma-separated text, in which people, groups and meeting groups may be
    // mixed.
    core::Value directory(const std::string& ids, const char* userid = kJoinedParentId) {
        return server.call("getnickheadlist", {{"msgid", ids}, {"userid", userid}});
    }
    RunningSampleServer server;
};

TEST_F(ChatDirectoryOperations, TheDirectoryNamesPeopleAndGroupsByIdOnceEach) {
    // Seven ids go in and five rows come out: the second 1101 is dropped as a repeat and 9999 as
    // unknown. Neither makes the request fail.
    const core::Value reply = directory("1101,2001,1120,m3101,g201,1101,9999");
    ASSERT_EQ(reply["code"].str(), "200") << reply["message"].str();
    const core::Value list = reply["userlist"];
    EXPECT_THAT(texts(list, "msgid"), ElementsAre("1101", "2001", "1120", "m3101", "g201"))
        << "in the order asked, each once, unknown ids left out";
    EXPECT_EQ(list.at(0)["nickname"].str(), "张一凡妈妈");
    // Searches for the path alone, so the server's address in front of it does not matter.
    EXPECT_NE(list.at(0)["headphoto"].str().find("/talvo/upload/avatar-1101.png"), std::string::npos);
    EXPECT_EQ(list.at(1)["nickname"].str(), "刘老师");
    EXPECT_FALSE(list.at(2)["nickname"].str().empty()) << "a class member without an account";
    EXPECT_EQ(list.at(3)["nickname"].str(), "三年级二班期中家长会");
    // The meeting's id is the group's id without its leading m.
    EXPECT_EQ(list.at(3)["meetid"].str(), "3101");
    EXPECT_EQ(list.at(3)["status"].str(), "1");
    EXPECT_FALSE(list.at(4).contains("meetid")) << "an ordinary group holds no meeting";
}

TEST_F(ChatDirectoryOperations, TheDirectoryWantsASignedInUserAndAnId) {
    // Each request lacks one thing: the first has no user, the second no id.
    EXPECT_EQ(directory("1101", "")["code"].str(), "401");
    EXPECT_EQ(directory("")["code"].str(), "400");
}

TEST_F(ChatDirectoryOperations, TheAddressBookListsTheTeacherAndTheOtherMembers) {
    const core::Value reply =
        server.call("getaddresslist", {{"classid", "101"}, {"userid", kJoinedParentId}});
    ASSERT_EQ(reply["code"].str(), "200") << reply["message"].str();
    const auto ids = texts(reply["addresslist"], "userid");
    // Calling front() on an empty vector is undefined, so the test stops here if no rows came
    // back.
    ASSERT_FALSE(ids.empty());
    EXPECT_EQ(ids.front(), kTeacherId) << "the class teacher first";
    EXPECT_EQ(std::count(ids.begin(), ids.end(), kJoinedParentId), 0) << "not the asking parent himself";
    EXPECT_EQ(std::count(ids.begin(), ids.end(), kSecondParentId), 1);
    EXPECT_EQ(ids.size(), 36u) << "the teacher and the 35 other members";
    EXPECT_EQ(reply["addresslist"].at(0)["username"].str(), "刘老师");

    // Membership of another class gives no access to this address book.
    const core::Value stranger =
        server.call("getaddresslist", {{"classid", "101"}, {"userid", kOtherClassParentId}});
    EXPECT_EQ(stranger["code"].str(), "403");
    EXPECT_EQ(server.call("getaddresslist", {{"classid", "999"}, {"userid", kJoinedParentId}})["code"].str(),
              "404");
}

TEST_F(ChatDirectoryOperations, GroupsAreThoseOfTheUsersClassAndThoseListingHim) {
    struct Case {
        const char* userid;
        std::vector<std::string> groups;
    };
    // The teacher sees the groups of both classes, each parent those of one. User 1002 has none,
    // which is a successful reply with an empty list and not an error.
    const Case cases[] = {
        {kJoinedParentId, {"g101", "g201", "m3101"}},
        {kOtherClassParentId, {"g102"}},
        {kTeacherId, {"g101", "g102", "g201", "m3101"}},
        {"1002", {}},
    };
    for (const Case& c : cases) {
        const core::Value reply = server.call("getgrouplist", {{"userid", c.userid}});
        ASSERT_EQ(reply["code"].str(), "200") << c.userid;
        // The whole list is compared, so order counts, and the user id in the output tells which
        // case failed.
        EXPECT_EQ(texts(reply["grouplist"], "groupid"), c.groups) << c.userid;
    }
    const core::Value first = server.call("getgrouplist", {{"userid", kJoinedParentId}})["grouplist"].at(0);
    EXPECT_EQ(first["name"].str(), "三年级二班家长群");
    EXPECT_NE(first["imagepath"].str().find("/talvo/upload/group-101.png"), std::string::npos);
    EXPECT_EQ(server.call("getgrouplist")["code"].str(), "401");
}

}  // namespace
}  // namespace sampletest
