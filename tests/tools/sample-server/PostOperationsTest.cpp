/*
 * Exercises what users read and write through the API: notices, class space posts, forum topics,
 * their replies, likes and uploads. Each test runs against a server of its own, changes something
 * through one operation and then reads it back through another, so counts, order and authorship
 * are checked as a client would see them. Several tests depend on the order of their steps, since
 * later expectations build on what earlier calls stored.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/tools/sample-server/RunningSampleServer.h"
#include "tests/tools/sample-server/SampleIds.h"

namespace sampletest {
namespace {

using ::testing::ElementsAre;

// The class notice with the long discussion, and a notice of the school.
constexpr const char* kSportsDay = "5201";

// Fetches the category list afresh on each call, so it shows the unread count as it stands after
// whatever the test has just done.
core::Value categoryRow(RunningSampleServer& server, const char* userid, const char* classid,
                        const char* id) {
    const core::Value rows =
        server.call("getnoticelist", {{"userid", userid}, {"classid", classid}})["noticelist"];
    for (const auto& row : rows.items()) {
        if (row["id"].str() == id) return row;
    }
    // No such category gives an empty value.
    return {};
}

TEST(PostOperations, NoticeCategoriesCountWhatTheUserHasNotOpened) {
    RunningSampleServer server;
    const core::Value reply = server.call("getnoticelist", {{"userid", kJoinedParentId}, {"classid", "101"}});
    ASSERT_EQ(reply["code"].str(), "200");
    const core::Value rows = reply["noticelist"];
    EXPECT_THAT(texts(rows, "title"), ElementsAre("教育局公告", "校级公告", "班级公告"));
    EXPECT_THAT(texts(rows, "type"), ElementsAre("1", "2", "3"));
    // One unread notice in each category is the starting point; opening the class notice below
    // must take the third count from 1 to 0.
    EXPECT_THAT(texts(rows, "noread"), ElementsAre("1", "1", "1"));
    EXPECT_EQ(rows.at(2)["notice"].str(), "家长开放日邀请：欢迎走进三年级二班");
    EXPECT_NE(rows.at(0)["imagepath"].str().find("/talvo/upload/notice-category-education.png"),
              std::string::npos);

    // Opening the notice is what the count follows.
    ASSERT_EQ(
        server.call("getnoticecontinfo", {{"userid", kJoinedParentId}, {"contid", kOpenDay}})["code"].str(),
        "200");
    EXPECT_EQ(categoryRow(server, kJoinedParentId, "101", "3")["noread"].str(), "0");
    // Another class sees only its own class notices; a user without a class none at all.
    EXPECT_EQ(categoryRow(server, "1004", "102", "3")["notice"].str(), "五年级一班数学竞赛报名");
    EXPECT_EQ(categoryRow(server, kUnjoinedParentId, "0", "3")["noread"].str(), "0");
    EXPECT_EQ(server.call("getnoticelist", {{"classid", "101"}})["code"].str(), "401");
}

TEST(PostOperations, NoticeListIsNewestFirstInPages) {
    RunningSampleServer server;
    const core::Value reply =
        server.call("getnoticecontlist",
                    {{"userid", kJoinedParentId}, {"noticeid", "2"}, {"classid", "101"}, {"startpage", "1"}});
    ASSERT_EQ(reply["code"].str(), "200");
    // 5203 stands before 5202 but after 5201, so the order is not that of the ids.
    EXPECT_THAT(texts(reply["contentlist"], "id"), ElementsAre("5201", "5203", "5202"));
    EXPECT_EQ(reply["contentlist"].at(0)["reply"].str(), "2");
    EXPECT_TRUE(server
                    .call("getnoticecontlist", {{"userid", kJoinedParentId},
                                                {"noticeid", "2"},
                                                {"classid", "101"},
                                                {"startpage", "2"}})["contentlist"]
                    .empty());
    // 9 is no notice category, which is an error, unlike a page past the end, which is an empty
    // list.
    EXPECT_EQ(
        server.call("getnoticecontlist", {{"userid", kJoinedParentId}, {"noticeid", "9"}})["code"].str(),
        "404");
}

TEST(PostOperations, RepliesComeInPagesOfTwentyWithTheirFloors) {
    RunningSampleServer server;
    // Asks the server anew each time, so page three read after the reply is posted includes it.
    auto replyPage = [&](const char* number) {
        return server.call(
            "getnoticereplylist",
            {{"userid", kJoinedParentId}, {"contid", kOpenDay}, {"startpage", number}})["replylist"];
    };
    EXPECT_EQ(replyPage("1").size(), 20u);
    EXPECT_EQ(replyPage("2").size(), 20u);
    // 20 + 20 + 5 replies make 45, which must agree with the floor of the last row and with the
    // reply count the notice itself carries.
    const core::Value last = replyPage("3");
    ASSERT_EQ(last.size(), 5u);
    EXPECT_EQ(replyPage("1").at(0)["floor"].str(), "1");
    EXPECT_EQ(last.at(4)["floor"].str(), "45");
    EXPECT_EQ(server.call("getnoticecontinfo", {{"contid", kOpenDay}})["notice"]["reply"].str(), "45");

    const core::Value created = server.call(
        "replynotice", {{"userid", kJoinedParentId}, {"contid", kOpenDay}, {"content", "<b>收到</b>"}});
    ASSERT_EQ(created["code"].str(), "200") << created["message"].str();
    const std::string id = created["result"]["id"].str();
    ASSERT_FALSE(id.empty());
    // Page three held indexes 0 to 4 before, so the new reply lands at index 5 with floor 46.
    // Replies run oldest first, unlike the notices.
    const core::Value mine = replyPage("3").at(5);
    EXPECT_EQ(mine["id"].str(), id);
    EXPECT_EQ(mine["floor"].str(), "46");
    EXPECT_EQ(mine["content"].str(), "<b>收到</b>") << "what users type is kept as typed";
    EXPECT_EQ(mine["username"].str(), "小明妈妈");
    EXPECT_EQ(mine["userid"].str(), kJoinedParentId);
}

TEST(PostOperations, UploadsShowUnderTheirItemAndReply) {
    RunningSampleServer server;
    // An upload is attached by id, so the reply must be created first and its id kept for the
    // contentid field.
    const std::string replyId =
        server
            .call("replyspace",
                  {{"userid", kJoinedParentId}, {"spaceid", "6002"}, {"content", "看看照片"}})["result"]["id"]
            .str();
    // Type 5 goes with the id of a reply here, type 4 below with the id of a post. Both pictures
    // are sent under the same field name and both must be kept, hence the two images expected.
    ASSERT_EQ(server
                  .upload({{"type", "5"}, {"contentid", replyId}, {"userid", kJoinedParentId}},
                          {{"imageFile", "image_0.png", kJpeg}, {"imageFile", "image_1.png", kJpeg}})["code"]
                  .str(),
              "200");
    const core::Value replies =
        server.call("getspacereplylist", {{"spaceid", "6002"}, {"startpage", "1"}})["replylist"];
    // The reply just added is the last row; this holds as long as all replies of the post fit on
    // the first page.
    const core::Value mine = replies.at(replies.size() - 1);
    EXPECT_EQ(mine["images"].size(), 2u);
    EXPECT_EQ(mine["videopath"].str(), "");

    const std::string postId = server
                                   .call("addclassspace", {{"userid", kJoinedParentId},
                                                           {"classid", "101"},
                                                           {"type", "1"},
                                                           {"content", "课间操"}})["result"]["id"]
                                   .str();
    ASSERT_EQ(server
                  .upload({{"type", "4"}, {"contentid", postId}, {"userid", kJoinedParentId}},
                          {{"videoFile", "video_0", kMovie}})["code"]
                  .str(),
              "200");
    const core::Value post =
        server.call("getclassspaceinfo", {{"userid", kJoinedParentId}, {"spaceid", postId}})["space"];
    EXPECT_NE(post["videopath"].str().find("/talvo/upload/"), std::string::npos);
    // The thumbnail is a full address while get takes a path, so the server's base address is cut
    // off by its length.
    EXPECT_EQ(server.get(post["thumbnail"].str().substr(server.server().baseUrl().size())).status, 200)
        << "an uploaded movie has a picture to show";
    // A movie fills videopath and thumbnail but does not count as a picture of the post.
    EXPECT_TRUE(post["images"].empty());
}

TEST(PostOperations, LikesAddToThoseOfTheData) {
    RunningSampleServer server;
    // Reads the notice again on each use, so the same expression gives the state before and after
    // the like.
    auto notice = [&] {
        return server.call("getnoticecontinfo",
                           {{"userid", kJoinedParentId}, {"contid", kSportsDay}})["notice"];
    };
    EXPECT_EQ(notice()["assist"].str(), "41");
    EXPECT_EQ(notice()["status"].str(), "0");
    // The reply is not looked at; the effect is read from the notice: the count goes from 41 to 42
    // and the status for this user from 0 to 1.
    server.call("assistnotice", {{"userid", kJoinedParentId}, {"contid", kSportsDay}});
    EXPECT_EQ(notice()["assist"].str(), "42");
    EXPECT_EQ(notice()["status"].str(), "1");
    EXPECT_EQ(notice()["type"].str(), "2");
}

TEST(PostOperations, OnlyTheAuthorDeletes) {
    RunningSampleServer server;
    const core::Value replies =
        server.call("getnoticereplylist", {{"contid", kOpenDay}, {"startpage", "1"}})["replylist"];
    // The loop overwrites as it goes, so each string ends up with the last id of its kind on the
    // first page: one reply by this parent and one by someone else.
    std::string mine, theirs;
    for (const auto& reply : replies.items()) {
        (reply["userid"].str() == kJoinedParentId ? mine : theirs) = reply["id"].str();
    }
    ASSERT_FALSE(mine.empty());
    EXPECT_EQ(server.call("deletereply", {{"userid", kJoinedParentId}, {"replyid", theirs}})["code"].str(),
              "403");
    EXPECT_EQ(server.call("deletereply", {{"userid", kJoinedParentId}, {"replyid", mine}})["code"].str(),
              "200");
    // Deleting the same reply twice tells 404 from 403: once it is gone there is no author left to
    // compare.
    EXPECT_EQ(server.call("deletereply", {{"userid", kJoinedParentId}, {"replyid", mine}})["code"].str(),
              "404");
    // 45 replies less the one deleted; the refused and the repeated attempts must not lower the
    // count.
    EXPECT_EQ(server.call("getnoticecontinfo", {{"contid", kOpenDay}})["notice"]["reply"].str(), "44");

    EXPECT_EQ(server.call("deletespace", {{"userid", kJoinedParentId}, {"spaceid", "6001"}})["code"].str(),
              "403");
    EXPECT_EQ(server.call("deletespace", {{"userid", kJoinedParentId}, {"spaceid", "6002"}})["code"].str(),
              "200");
    EXPECT_EQ(server.call("getclassspaceinfo", {{"spaceid", "6002"}})["code"].str(), "404");
    EXPECT_EQ(server.call("deletetopic", {{"userid", kJoinedParentId}, {"topicid", "7003"}})["code"].str(),
              "200");
    // The notice goes last, because the reply checks above need it to exist. The parent is refused
    // before the teacher deletes it.
    EXPECT_EQ(
        server.call("deletenotice", {{"userid", kJoinedParentId}, {"noticeid", kOpenDay}})["code"].str(),
        "403");
    EXPECT_EQ(server.call("deletenotice", {{"userid", kTeacherId}, {"noticeid", kOpenDay}})["code"].str(),
              "200");
}

TEST(PostOperations, PublishingNoticesFollowsTheUserType) {
    RunningSampleServer server;
    // The form lacks the userid on purpose: the lambda below copies it and adds one, so the two
    // attempts differ in nothing but the user.
    const RunningSampleServer::Fields form{{"type", "3"},
                                           {"noticeid", "3"},
                                           {"title", "运动会报名"},
                                           {"content", "<p>请报名</p>"},
                                           {"class", "101|0"}};
    auto with = [&](const char* userid) {
        RunningSampleServer::Fields fields = form;
        fields.emplace_back("userid", userid);
        return server.call("addnotice", fields);
    };
    EXPECT_EQ(with(kJoinedParentId)["code"].str(), "403");
    const core::Value created = with(kTeacherId);
    ASSERT_EQ(created["code"].str(), "200") << created["message"].str();
    const core::Value list =
        server.call("getnoticecontlist",
                    {{"userid", kJoinedParentId}, {"noticeid", "3"}, {"classid", "101"}})["contentlist"];
    // The list is newest first, so the notice just published must be at index 0, with the id that
    // creating it returned.
    EXPECT_EQ(list.at(0)["id"].str(), created["result"]["id"].str());
    EXPECT_EQ(list.at(0)["username"].str(), "刘老师");
    // Class 102 was not in the range.
    EXPECT_EQ(server
                  .call("getnoticecontlist",
                        {{"userid", "1004"}, {"noticeid", "3"}, {"classid", "102"}})["contentlist"]
                  .size(),
              1u);
}

TEST(PostOperations, PublishingRangeFollowsTheUserType) {
    RunningSampleServer server;
    // The same teacher asks each time, so what differs between the replies comes from the type
    // alone.
    auto areas = [&](const char* type) {
        return server.call("getnoticearealist", {{"userid", kTeacherId}, {"type", type}});
    };
    EXPECT_THAT(texts(areas("2")["parentlist"], "name"), ElementsAre("三年级二班", "五年级一班"));
    // For type 3 the parents are grades and the classes hang below them: the first grade's only
    // child is class 101.
    const core::Value grades = areas("3")["parentlist"];
    EXPECT_THAT(texts(grades, "name"), ElementsAre("三年级", "五年级"));
    EXPECT_THAT(texts(grades.at(0)["childlist"], "id"), ElementsAre("101"));
    EXPECT_THAT(texts(areas("4")["parentlist"], "name"), ElementsAre("阳光实验小学"));
    // For type 5 the school moves one level down, from the parents of type 4 to the children of
    // the first parent.
    EXPECT_THAT(texts(areas("5")["parentlist"].at(0)["childlist"], "name"), ElementsAre("阳光实验小学"));
    // Types 2 to 5 are open to the teacher; 6 is refused.
    EXPECT_EQ(areas("6")["code"].str(), "403");
}

TEST(PostOperations, ClassSpaceAndTopicsAreWrittenByTheirMembers) {
    RunningSampleServer server;
    // Two different refusals: a user outside the class gets 403 even with a text, a member without
    // a text gets 400.
    EXPECT_EQ(server
                  .call("addclassspace",
                        {{"userid", kUnjoinedParentId}, {"classid", "101"}, {"content", "你好"}})["code"]
                  .str(),
              "403");
    EXPECT_EQ(
        server
            .call("addclassspace", {{"userid", kJoinedParentId}, {"classid", "101"}, {"content", ""}})["code"]
            .str(),
        "400");
    // This parent was just refused in the class space, yet may open a forum topic: the forum does
    // not ask for a class.
    const core::Value topic = server.call(
        "addtopic",
        {{"userid", kUnjoinedParentId}, {"forumid", "1"}, {"title", "新话题"}, {"content", "大家好"}});
    ASSERT_EQ(topic["code"].str(), "200");
    const core::Value shown =
        server.call("gettopicinfo", {{"topicid", topic["result"]["id"].str()}})["topic"];
    EXPECT_EQ(shown["title"].str(), "新话题");
    EXPECT_EQ(shown["username"].str(), "李华爸爸");
    EXPECT_EQ(shown["reply"].str(), "0");
    EXPECT_FALSE(shown["shareurl"].str().empty());
    // A missing user gives 401; with a user given, a topic that does not exist gives 404.
    EXPECT_EQ(server.call("replytopic", {{"topicid", "7001"}, {"content", "同意"}})["code"].str(), "401");
    EXPECT_EQ(server
                  .call("replytopic",
                        {{"userid", kJoinedParentId}, {"topicid", "9999"}, {"content", "同意"}})["code"]
                  .str(),
              "404");
}

}  // namespace
}  // namespace sampletest
