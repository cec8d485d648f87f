/*
 * Drives the parent meeting operations through the server's API: listing, stopping, creating,
 * updating and deleting, each tried by people who may and people who may not. The fixture owns a
 * running server and wraps the two most used calls; replies come back whole, so a test reads
 * either the rows or the refusal code. Changes are confirmed by listing the meetings again, not by
 * the reply alone.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "tests/tools/sample-server/RunningSampleServer.h"
#include "tests/tools/sample-server/SampleIds.h"

namespace sampletest {
namespace {

using testing::ElementsAre;

// The group of meeting 3101, which the tests pass as the meetid when stopping it; the plain id
// works there as well, as 7103 shows.
constexpr const char* kRunningGroup = "m3101";

// Each test gets a fresh fixture and with it a new server that loads the sample data again, so the
// ids and counts expected here do not depend on the order of the tests.
class MeetingOperations : public testing::Test {
  protected:
    // By default a parent of class 101 asks for the first page; a test overrides just what it is
    // about.
    core::Value list(const char* userid = kJoinedParentId, const char* classid = "101",
                     const char* page = "1") {
        return server.call("getparentmeetlist",
                           {{"userid", userid}, {"classid", classid}, {"startpage", page}});
    }
    core::Value stop(const char* meetid, const char* userid) {
        return server.call("stopparentmeet", {{"meetid", meetid}, {"userid", userid}});
    }
    RunningSampleServer server;
};

TEST_F(MeetingOperations, TheClassMeetingsNewestFirstRunningAndEnded) {
    const core::Value reply = list();
    ASSERT_EQ(reply["code"].str(), "200") << reply["message"].str();
    const core::Value rows = reply["meetlist"];
    // 3101 comes first although its number is the lowest: the order does not follow the ids.
    EXPECT_THAT(texts(rows, "id"), ElementsAre("3101", "7103", "7102", "7101"));
    EXPECT_THAT(texts(rows, "status"), ElementsAre("1", "1", "0", "0"));
    EXPECT_EQ(rows.at(0)["groupid"].str(), kRunningGroup) << "a room of the chat server";
    EXPECT_EQ(rows.at(0)["username"].str(), "刘老师") << "the creator's name";
    EXPECT_EQ(rows.at(0)["datetime"].str(), "04-22 19:30") << "the narrow time column's text";
    EXPECT_EQ(rows.at(1)["username"].str(), "小明妈妈");
    // Just the path is matched, as the server's port differs from run to run; the next line
    // fetches the same path to show that the picture is really served.
    EXPECT_NE(rows.at(0)["imagepath"].str().find("/talvo/upload/meeting-term.jpg"), std::string::npos);
    EXPECT_EQ(server.get("/talvo/upload/meeting-term.jpg").status, 200);
    EXPECT_EQ(list(kSecondParentId)["meetlist"].size(), 4u) << "the class's second parent sees them too";
    EXPECT_EQ(list(kTeacherId)["meetlist"].size(), 4u);
    // All four meetings fit on page one; a page past the end is an empty list.
    EXPECT_EQ(list(kJoinedParentId, "101", "2")["meetlist"].size(), 0u);
}

TEST_F(MeetingOperations, OtherClassesAndStrangersAreRefused) {
    // Three refusals are told apart: 403 for a class that exists but is not the user's, 404 for an
    // unknown class, 401 when no user is given.
    EXPECT_EQ(list(kJoinedParentId, "102")["code"].str(), "403");
    EXPECT_EQ(list(kUnjoinedParentId)["code"].str(), "403");
    EXPECT_EQ(list(kJoinedParentId, "999")["code"].str(), "404");
    EXPECT_EQ(server.call("getparentmeetlist", {{"classid", "101"}})["code"].str(), "401");
}

TEST_F(MeetingOperations, StoppingByTheCreatorOrTheTeacherEndsTheMeeting) {
    // The refused attempt comes first: had it ended the meeting, the teacher's stop below would
    // get 409 instead of 200.
    EXPECT_EQ(stop(kRunningGroup, kSecondParentId)["code"].str(), "403") << "not the parents'";
    const core::Value stopped = stop(kRunningGroup, kTeacherId);
    EXPECT_EQ(stopped["code"].str(), "200");
    EXPECT_EQ(stopped["message"].str(), "停止家长会成功");
    EXPECT_EQ(list()["meetlist"].at(0)["status"].str(), "0");
    // The directory is asked for two rooms at once and answers in the order asked: 3101 has just
    // ended, 7103 still runs.
    const core::Value directory =
        server.call("getnickheadlist", {{"msgid", "m3101,pm101reading"}, {"userid", kJoinedParentId}});
    EXPECT_THAT(texts(directory["userlist"], "status"), ElementsAre("0", "1"))
        << "the chat's directory follows";
    EXPECT_THAT(texts(directory["userlist"], "meetid"), ElementsAre("3101", "7103"));
    EXPECT_EQ(stop(kRunningGroup, kTeacherId)["code"].str(), "409") << "already ended";
    // This parent created 7103, so the creator may stop it without being the teacher.
    EXPECT_EQ(stop("7103", kJoinedParentId)["code"].str(), "200") << "by the meeting's id too";
    EXPECT_EQ(stop("nosuchgroup", kTeacherId)["code"].str(), "404");
}

TEST_F(MeetingOperations, CreatingUpdatingAndDeletingOnesOwnMeeting) {
    const core::Value made = server.call(
        "addparentmeet",
        {{"classid", "101"}, {"title", "六一活动"}, {"content", "节目安排"}, {"userid", kTeacherId}});
    ASSERT_EQ(made["code"].str(), "200") << made["message"].str();
    EXPECT_EQ(made["message"].str(), "创建成功");
    // The newest meeting leads the list, so the one just made is at index 0, and its id is taken
    // from there for the steps below.
    const core::Value first = list()["meetlist"].at(0);
    EXPECT_EQ(first["title"].str(), "六一活动");
    EXPECT_EQ(first["status"].str(), "1");
    EXPECT_FALSE(first["groupid"].str().empty());
    const std::string id = first["id"].str();

    EXPECT_EQ(server
                  .call("updateparentmee", {{"meetid", id},
                                            {"classid", "101"},
                                            {"title", "六一联欢"},
                                            {"content", "节目"},
                                            {"userid", kJoinedParentId}})["code"]
                  .str(),
              "403")
        << "someone else's";
    EXPECT_EQ(server
                  .call("updateparentmee", {{"meetid", id},
                                            {"classid", "101"},
                                            {"title", "六一联欢"},
                                            {"content", "节目"},
                                            {"userid", kTeacherId}})["message"]
                  .str(),
              "更新家长会成功");
    EXPECT_EQ(list()["meetlist"].at(0)["title"].str(), "六一联欢");

    EXPECT_EQ(server.call("deleteparentmeet", {{"meetid", id}, {"userid", kJoinedParentId}})["code"].str(),
              "403");
    EXPECT_EQ(server.call("deleteparentmeet", {{"meetid", id}, {"userid", kTeacherId}})["message"].str(),
              "删除成功");
    // Back to the four meetings of the sample data: the created one is gone and no other went with
    // it.
    EXPECT_EQ(list()["meetlist"].size(), 4u);
    EXPECT_EQ(server.call("deleteparentmeet", {{"meetid", id}, {"userid", kTeacherId}})["code"].str(), "404");
}

TEST_F(MeetingOperations, AMeetingNeedsASubjectAndAText) {
    EXPECT_EQ(
        server
            .call("addparentmeet",
                  {{"classid", "101"}, {"title", ""}, {"content", "x"}, {"userid", kTeacherId}})["message"]
            .str(),
        "请填写家长会主题");
    // Title and text are filled in here, so the refusal can come only from the class, which is not
    // this parent's.
    EXPECT_EQ(
        server
            .call("addparentmeet",
                  {{"classid", "102"}, {"title", "t"}, {"content", "x"}, {"userid", kJoinedParentId}})["code"]
            .str(),
        "403");
}

}  // namespace
}  // namespace sampletest
