/*
 * Exercises the community forums and the class space of a running sample server: adverts, forum
 * rows, topics in pages, and posts. Reading the forums works signed out, while the class space
 * asks for a member of the class. Each test starts its own server, so the topic or post it adds
 * cannot disturb the counts another test expects. Tests that write then fetch the list again,
 * because the new entry has to come first there and, for a topic, also show in its forum's row.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "tests/tools/sample-server/RunningSampleServer.h"

namespace sampletest {
namespace {

using ::testing::ElementsAre;

// Asks the server anew on each call, so it shows a forum's row as it is after a change. An unknown
// id gives an empty value.
core::Value forumRow(RunningSampleServer& server, const char* id) {
    // The list is kept in a named variable because the loop goes through its items; taken straight
    // from the temporary reply, they could be gone before the first pass.
    for (const core::Value rows = server.call("getforumlist")["forumlist"]; const auto& row : rows.items()) {
        if (row["id"].str() == id) return row;
    }
    return {};
}

// The page size is left to the server, and the tests expect 20 rows. An empty userid stands for a
// signed-out reader.
core::Value topicPage(RunningSampleServer& server, const char* forum, const char* page,
                      const char* userid = kJoinedParentId) {
    return server.call("gettopiclist", {{"userid", userid}, {"forumid", forum}, {"startpage", page}});
}

TEST(CommunityOperations, AdvertsAndForumsOfBothKindsNeedNoSignIn) {
    RunningSampleServer server;
    const core::Value adverts = server.call("getforumadlist");
    ASSERT_EQ(adverts["code"].str(), "200");
    EXPECT_EQ(adverts["adlist"].size(), 3u);
    EXPECT_NE(adverts["adlist"].at(0)["imagepath"].str().find("/talvo/upload/community-ad-reading.jpg"),
              std::string::npos);

    const core::Value forums = server.call("getforumlist");
    ASSERT_EQ(forums["code"].str(), "200");
    EXPECT_THAT(texts(forums["forumlist"], "title"),
                ElementsAre("家长交流区", "亲子活动", "阅读推荐", "兴趣特长", "家长商城"));
    // Types and titles come in the same order, so the one row of type "2" is the market, the last.
    EXPECT_THAT(texts(forums["forumlist"], "type"), ElementsAre("1", "1", "1", "1", "2"));
    // A forum's row names its newest topic; the market's keeps its own text.
    EXPECT_EQ(forumRow(server, "1")["topic"].str(), "孩子写作业拖拉，大家有什么好办法？");
    EXPECT_EQ(forumRow(server, "9")["topic"].str(), "开学文具套装即将上架");
}

TEST(CommunityOperations, TopicsComeNewestFirstInPagesWithTheirBadges) {
    RunningSampleServer server;
    const core::Value first = topicPage(server, "1", "1");
    ASSERT_EQ(first["code"].str(), "200");
    const core::Value rows = first["topiclist"];
    ASSERT_EQ(rows.size(), 20u);
    EXPECT_EQ(rows.at(0)["id"].str(), "7001");
    EXPECT_EQ(rows.at(0)["ishot"].str(), "1");
    EXPECT_EQ(rows.at(0)["ispic"].str(), "0");
    EXPECT_EQ(rows.at(0)["reply"].str(), "4");
    EXPECT_EQ(rows.at(0)["status"].str(), "0");
    EXPECT_EQ(rows.at(0)["datetime"].str(), "04-12 21:30") << "the row's narrow time column";
    // The essence mark may have either value here, but the row must carry one.
    for (const auto& row : rows.items()) {
        EXPECT_EQ(row["forumid"].str(), "1");
        EXPECT_FALSE(row["isessence"].str().empty());
    }
    EXPECT_LE(rows.at(1)["datetime"].str(), rows.at(0)["datetime"].str());
    // Forum 1 has 20 + 4 = 24 topics, so page 3 is empty.
    EXPECT_EQ(topicPage(server, "1", "2")["topiclist"].size(), 4u);
    EXPECT_TRUE(topicPage(server, "1", "3")["topiclist"].empty());
    // A topic with pictures says so; signed out, the list still comes.
    const core::Value outings = topicPage(server, "2", "1", "");
    ASSERT_EQ(outings["code"].str(), "200");
    EXPECT_EQ(outings["topiclist"].at(0)["ispic"].str(), "1");
    // An unknown forum gives 404; leaving the forum out of the form gives 400.
    EXPECT_EQ(topicPage(server, "77", "1")["code"].str(), "404");
    EXPECT_EQ(server.call("gettopiclist", {{"startpage", "1"}})["code"].str(), "400");
}

TEST(CommunityOperations, ANewTopicLeadsItsForumAndItsRow) {
    RunningSampleServer server;
    const core::Value created = server.call("addtopic", {{"userid", kJoinedParentId},
                                                         {"forumid", "3"},
                                                         {"title", "暑假书单征集"},
                                                         {"content", "大家暑假准备读什么书？"}});
    ASSERT_EQ(created["code"].str(), "200");
    // The id the server gave the topic ties the later steps together: the picture is uploaded to
    // it, and the topic is then found and deleted by it.
    const std::string id = created["result"]["id"].str();
    ASSERT_EQ(server
                  .upload({{"userid", kJoinedParentId}, {"type", "6"}, {"contentid", id}},
                          {{"imageFile", "image_0.png", "\x89PNG\r\n\x1a\n picture"}})["code"]
                  .str(),
              "200");
    // Read after the upload, because ispic turns to "1" through the picture and not through
    // addtopic, which was sent text alone.
    const core::Value top = topicPage(server, "3", "1")["topiclist"].at(0);
    EXPECT_EQ(top["id"].str(), id);
    EXPECT_EQ(top["username"].str(), "小明妈妈");
    EXPECT_EQ(top["ispic"].str(), "1");
    EXPECT_EQ(forumRow(server, "3")["topic"].str(), "暑假书单征集");

    ASSERT_EQ(server.call("deletetopic", {{"userid", kJoinedParentId}, {"topicid", id}})["code"].str(),
              "200");
    // With the topic deleted, an older one leads the forum again.
    EXPECT_NE(topicPage(server, "3", "1")["topiclist"].at(0)["id"].str(), id);
}

TEST(CommunityOperations, TheClassSpaceIsItsMembersOwnInPagesNewestFirst) {
    RunningSampleServer server;
    auto page = [&](const char* userid, const char* classid, const char* number) {
        return server.call(
            "getclassspacelist",
            {{"userid", userid}, {"classid", classid}, {"startpage", number}, {"pagecount", "20"}});
    };
    const core::Value first = page(kJoinedParentId, "101", "1");
    ASSERT_EQ(first["code"].str(), "200");
    ASSERT_EQ(first["spacelist"].size(), 20u);
    EXPECT_EQ(first["spacelist"].at(0)["id"].str(), "6001");
    EXPECT_FALSE(first["spacelist"].at(0)["reply"].str().empty());
    // 20 + 15 = 35 posts in the sample class space.
    EXPECT_EQ(page(kJoinedParentId, "101", "2")["spacelist"].size(), 15u);

    const core::Value created = server.call(
        "addclassspace",
        {{"userid", kJoinedParentId}, {"classid", "101"}, {"content", "今天放学后去看了油菜花。"}});
    ASSERT_EQ(created["code"].str(), "200");
    // The new post takes the first place from 6001 and has the id that addclassspace returned.
    EXPECT_EQ(page(kJoinedParentId, "101", "1")["spacelist"].at(0)["id"].str(),
              created["result"]["id"].str());

    // An outsider gets 403, a request with an empty user 401, and a member asking for an unknown
    // class 404.
    EXPECT_EQ(page(kUnjoinedParentId, "101", "1")["code"].str(), "403");
    EXPECT_EQ(page("", "101", "1")["code"].str(), "401");
    EXPECT_EQ(page(kJoinedParentId, "999", "1")["code"].str(), "404");
}

}  // namespace
}  // namespace sampletest
