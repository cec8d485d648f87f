/*
 * Drives a running sample server through the operations of a class: its feed, adverts, joining,
 * roster and sign-in. The fixture wraps the calls that recur and gives each test a server of its
 * own, so a like, an application or a signature in one test does not reach another. Tests that
 * change something read it back through a different operation, such as a signature through the
 * roster, the notice and the feed. Time matters only for applications, where a test replaces the
 * clock of the join book or its acceptance delay.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "tests/tools/sample-server/RunningSampleServer.h"
#include "tests/tools/sample-server/SampleIds.h"

namespace sampletest {
namespace {

using testing::ElementsAre;

// An account whose application is already pending when the server starts: it may not read the
// feed, and applying again gives 409.
constexpr const char* kWaitingParentId = "1003";

class ClassOperations : public testing::Test {
  protected:
    // The page size is fixed at 20, which the row counts in the tests rely on.
    core::Value feed(const char* page, const char* userid = kJoinedParentId, const char* classid = "101") {
        return server.call(
            "getclasshomelist",
            {{"userid", userid}, {"classid", classid}, {"startpage", page}, {"pagecount", "20"}});
    }
    core::Value roster(const char* item, const char* userid = kJoinedParentId, const char* classid = "101") {
        return server.call("getcontsignlist", {{"classid", classid}, {"contid", item}, {"userid", userid}});
    }
    // The defaults are the details of the unjoined parent. The reply comes back unchecked, so
    // refusals can be tested through the same helper.
    core::Value join(const char* userid, const char* code, const char* mobile = "13800000002",
                     const char* name = "李华爸爸") {
        return server.call("joinclass",
                           {{"mobile", mobile}, {"name", name}, {"invitecode", code}, {"userid", userid}});
    }
    // Signing in again is how the tests read an account's current joinclass: "0" not joined, "2"
    // waiting, "1" a member.
    core::Value signIn(const char* username, const char* password) {
        return server.call("userlogin", {{"usertype", "1"}, {"username", username}, {"password", password}});
    }
    RunningSampleServer server;
};

TEST_F(ClassOperations, TheFeedMixesNoticesAndPostsNewestFirstInPages) {
    const core::Value first = feed("1");
    ASSERT_EQ(first["code"].str(), "200") << first["message"].str();
    EXPECT_EQ(first["classname"].str(), "三年级二班");
    const core::Value rows = first["contentlist"];
    ASSERT_EQ(rows.size(), 20u);
    EXPECT_EQ(rows.at(0)["id"].str(), "6001") << "the newest item, a class-space post";
    EXPECT_EQ(rows.at(0)["type"].str(), "2");
    EXPECT_EQ(rows.at(0)["title"].str(), "今天的课间操大家做得特别认真");
    EXPECT_EQ(rows.at(1)["id"].str(), kOpenDay);
    EXPECT_EQ(rows.at(1)["type"].str(), "1") << "a class notice";
    EXPECT_EQ(rows.at(1)["sign"].str(), "18");
    EXPECT_EQ(rows.at(1)["noticeid"].str(), "3");
    EXPECT_EQ(rows.at(1)["datetime"].str(), "04-10 08:30") << "the narrow time column's text";
    EXPECT_EQ(rows.at(1)["content"].str().find('<'), std::string::npos) << "the body as plain text";
    // With a start position of 0, rfind can match only at the very beginning, so this is a test
    // for a prefix.
    EXPECT_EQ(rows.at(1)["content"].str().rfind("各位家长： 本学期的家长开放日", 0), 0u);
    std::vector<std::string> types = texts(rows, "type");
    EXPECT_NE(std::find(types.begin(), types.end(), "3"), types.end()) << "school notices come too";
    const auto times = texts(rows, "datetime");
    // Read from the last row to the first, the times must not fall. Month, day, hour and minute
    // have fixed widths, so within one year comparing the text compares the times, and equal times
    // are allowed.
    EXPECT_TRUE(std::is_sorted(times.rbegin(), times.rend()));

    EXPECT_EQ(feed("2")["contentlist"].size(), 20u);
    // The sample feed has 20 + 20 + 3 = 43 rows, so page 4 is past the end and comes back empty.
    const core::Value last = feed("3")["contentlist"];
    EXPECT_EQ(last.size(), 3u) << "a short page is the last";
    EXPECT_TRUE(feed("4")["contentlist"].empty());
    EXPECT_EQ(feed("1", kJoinedParentId)["noticemsg"].str(), "3") << "the notices the user has not opened";
}

TEST_F(ClassOperations, TheFeedIsForTheClassMembersOnly) {
    // A parent who has not joined, one still waiting and a member asking for another class are all
    // refused with 403. A class that does not exist gives 404, and a call without a user 401.
    EXPECT_EQ(feed("1", kUnjoinedParentId)["code"].str(), "403");
    EXPECT_EQ(feed("1", kWaitingParentId)["code"].str(), "403");
    EXPECT_EQ(feed("1", kJoinedParentId, "102")["code"].str(), "403");
    EXPECT_EQ(feed("1", kJoinedParentId, "999")["code"].str(), "404");
    EXPECT_EQ(server.call("getclasshomelist", {{"classid", "101"}})["code"].str(), "401");
}

TEST_F(ClassOperations, AFeedPostOpensAsANoticeWithItsRepliesAndLikes) {
    const core::Value info =
        server.call("getnoticecontinfo", {{"contid", "6001"}, {"userid", kJoinedParentId}});
    ASSERT_EQ(info["code"].str(), "200") << info["message"].str();
    EXPECT_EQ(info["notice"]["title"].str(), "今天的课间操大家做得特别认真");
    EXPECT_EQ(info["notice"]["sign"].str(), "0");
    // Three replies before the one sent below; the feed row must show four afterwards.
    EXPECT_EQ(server.call("getnoticereplylist", {{"contid", "6001"}, {"startpage", "1"}})["replylist"].size(),
              3u);
    EXPECT_EQ(server
                  .call("replynotice",
                        {{"contid", "6001"}, {"content", "收到"}, {"userid", kJoinedParentId}})["code"]
                  .str(),
              "200");
    // The feed's like is a notice like, whatever the row.
    EXPECT_EQ(server.call("assistnotice", {{"contid", "6001"}, {"userid", kJoinedParentId}})["status"].str(),
              "1");
    // Fetched again after the reply and the like, since the row read earlier would not show them.
    // The post is still the first row, so neither action moved it.
    const core::Value row = feed("1")["contentlist"].at(0);
    EXPECT_EQ(row["status"].str(), "1");
    EXPECT_EQ(row["assist"].str(), "22");
    EXPECT_EQ(row["reply"].str(), "4");
    EXPECT_EQ(server.call("getnoticecontinfo", {{"contid", "9999"}})["code"].str(), "404");
}

TEST_F(ClassOperations, AdvertsAndClasses) {
    const core::Value ads = server.call("getclassadlist", {{"userid", kJoinedParentId}});
    ASSERT_EQ(ads["code"].str(), "200");
    EXPECT_THAT(texts(ads["adlist"], "type"), ElementsAre("1", "3", "2"));
    EXPECT_EQ(ads["adlist"].at(0)["id"].str(), kOpenDay);
    // This advert's content is an absolute address on the server itself. The requests below check
    // that the page and a picture can really be fetched.
    EXPECT_EQ(ads["adlist"].at(1)["content"].str(),
              server.server().baseUrl() + "/talvo/html/reading-month.html");
    EXPECT_EQ(server.get("/talvo/html/reading-month.html").status, 200);
    EXPECT_EQ(server.get("/talvo/upload/ad-open-day.jpg").status, 200);
    EXPECT_EQ(server.call("getclassadlist")["code"].str(), "401");

    // Reads just the class names, so a user without a class shows up as an empty list.
    auto classes = [&](const char* userid) {
        return texts(server.call("getclasslist", {{"userid", userid}})["classlist"], "classname");
    };
    EXPECT_THAT(classes(kJoinedParentId), ElementsAre("三年级二班"));
    EXPECT_TRUE(classes(kUnjoinedParentId).empty());
    EXPECT_THAT(classes(kTeacherId), ElementsAre("三年级二班", "五年级一班"));
}

// One refused application: what is sent, then the code and message expected back. The name becomes
// the end of the test's name, so it must be unique and made of letters, digits or underscores.
struct JoinRefusal {
    const char* name;
    const char* userid;
    const char* code;
    const char* mobile;
    const char* identity;
    const char* replyCode;
    const char* message;
};

// The fixture already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would add a second Test base.
class JoinRefusalTest : public ClassOperations, public testing::WithParamInterface<JoinRefusal> {};

TEST_P(JoinRefusalTest, LeavesTheRecordAsItWas) {
    const JoinRefusal& c = GetParam();
    const core::Value reply = join(c.userid, c.code, c.mobile, c.identity);
    EXPECT_EQ(reply["code"].str(), c.replyCode);
    EXPECT_EQ(reply["message"].str(), c.message);
    // The unjoined parent is looked up in all the cases, also when another account applied, so a
    // refused application must not land on that account either.
    EXPECT_EQ(signIn("13800000002", "parent02")["result"]["joinclass"].str(), "0");
}

// Each case spoils one thing and keeps the rest good. The last two send a working code and a
// well-formed mobile number, so the 409 comes from the state of the account alone.
INSTANTIATE_TEST_SUITE_P(Refusals, JoinRefusalTest,
                         testing::Values(JoinRefusal{"WrongCode", kUnjoinedParentId, "ZZZZZZ", "13800000002",
                                                     "李华爸爸", "404", "邀请码不正确，请向班主任老师确认"},
                                         JoinRefusal{"NoCode", kUnjoinedParentId, "", "13800000002",
                                                     "李华爸爸", "400", "请填写完整的资料"},
                                         JoinRefusal{"NoIdentity", kUnjoinedParentId, "731024", "13800000002",
                                                     "", "400", "请填写完整的资料"},
                                         JoinRefusal{"BadMobile", kUnjoinedParentId, "731024", "1380000",
                                                     "李华爸爸", "400", "手机号码格式不正确"},
                                         JoinRefusal{"AlreadyJoined", kJoinedParentId, "731024",
                                                     "13800000001", "小明妈妈", "409", "您已经加入了班级"},
                                         JoinRefusal{"StillWaiting", kWaitingParentId, "731024",
                                                     "13800000003", "张晓燕妈妈", "409",
                                                     "您的申请已经在审核中，请耐心等待"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ClassOperations, AnApplicationWaitsUntilTheHeadTeacherAccepts) {
    // The test and the server's clock share this time point. Advancing it here moves the join
    // book's time at once, without sleeping, and the shared_ptr keeps it valid for as long as the
    // clock function is held.
    auto now = std::make_shared<sample::JoinBook::Clock::time_point>(sample::JoinBook::Clock::now());
    server.server().withState([&](sample::SampleState& state) {
        state.joins.setClock([now] { return *now; });
        state.joins.setAcceptDelay(std::chrono::seconds(60));
    });
    const core::Value reply = join(kUnjoinedParentId, "731024");
    ASSERT_EQ(reply["code"].str(), "200") << reply["message"].str();
    EXPECT_EQ(signIn("13800000002", "parent02")["result"]["joinclass"].str(), "2");
    EXPECT_EQ(join(kUnjoinedParentId, "731024")["code"].str(), "409") << "one application at a time";

    *now += std::chrono::seconds(59);
    // 59 of the 60 seconds have passed, so the application still waits. One more second reaches
    // the delay exactly, and that is enough for acceptance.
    EXPECT_EQ(signIn("13800000002", "parent02")["result"]["joinclass"].str(), "2");
    *now += std::chrono::seconds(1);
    const core::Value record = signIn("13800000002", "parent02")["result"];
    EXPECT_EQ(record["joinclass"].str(), "1");
    EXPECT_EQ(record["classid"].str(), "101");
    // The same call gave this parent 403 before joining.
    EXPECT_EQ(feed("1", kUnjoinedParentId)["code"].str(), "200");
    const core::Value members = roster(kOpenDay, kUnjoinedParentId)["signlist"];
    // The 36 members of the sample class and the new one, who is added at the end, at index 36.
    ASSERT_EQ(members.size(), 37u);
    EXPECT_EQ(members.at(36)["username"].str(), "李华爸爸") << "the new member under the identity given";
    EXPECT_EQ(members.at(36)["status"].str(), "0");
}

TEST_F(ClassOperations, AHeadTeacherWhoNeverAnswersLeavesTheApplicationWaiting) {
    // No delay at all means that time never accepts the application, as opposed to a delay of
    // zero.
    server.server().withState([](sample::SampleState& state) { state.joins.setAcceptDelay(std::nullopt); });
    ASSERT_EQ(join(kUnjoinedParentId, "582019")["code"].str(), "200");
    EXPECT_EQ(signIn("13800000002", "parent02")["result"]["joinclass"].str(), "2");
}

TEST_F(ClassOperations, TheRosterListsTheClassWithWhoHasSigned) {
    const core::Value reply = roster(kOpenDay);
    ASSERT_EQ(reply["code"].str(), "200") << reply["message"].str();
    const core::Value rows = reply["signlist"];
    ASSERT_EQ(rows.size(), 36u);
    const auto statuses = texts(rows, "status");
    // Half of the 36 members have signed, the same 18 that the feed shows as this notice's sign
    // count.
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), "1"), 18);
    EXPECT_EQ(rows.at(0)["userid"].str(), kJoinedParentId);
    EXPECT_EQ(rows.at(0)["username"].str(), "小明妈妈") << "an account's member shows its nickname";
    EXPECT_EQ(rows.at(0)["headphoto"].str(), server.server().baseUrl() + "/talvo/upload/avatar-1001.png");
    EXPECT_EQ(rows.at(0)["status"].str(), "0");
    EXPECT_EQ(rows.at(1)["username"].str(), "张一凡妈妈");
    // Each also passes for an empty list; the size asserted above rules that out.
    EXPECT_THAT(texts(rows, "contid"), testing::Each(kOpenDay));

    EXPECT_EQ(roster(kOpenDay, kUnjoinedParentId)["code"].str(), "403");
    EXPECT_EQ(roster(kOpenDay, kJoinedParentId, "102")["code"].str(), "403");
    // The roster is asked for by class and item together, so an item outside the class counts as
    // not found. addsign gets no class, and answers 403 for the same notice.
    EXPECT_EQ(roster("5311")["code"].str(), "404") << "another class's notice";
    EXPECT_EQ(roster("6101")["signlist"].size(), 36u) << "a class-space post has a roster too";
}

TEST_F(ClassOperations, SigningInOnceRaisesTheItemsCount) {
    auto sign = [&](const char* userid, const char* item) {
        return server.call("addsign", {{"contid", item}, {"userid", userid}});
    };
    const core::Value reply = sign(kJoinedParentId, kOpenDay);
    ASSERT_EQ(reply["code"].str(), "200") << reply["message"].str();
    EXPECT_EQ(reply["message"].str(), "签到成功");
    // The roster row flips from "0" to "1", and the count of 18 becomes 19 in both the notice and
    // the feed.
    EXPECT_EQ(roster(kOpenDay)["signlist"].at(0)["status"].str(), "1");
    EXPECT_EQ(server.call("getnoticecontinfo", {{"contid", kOpenDay}})["notice"]["sign"].str(), "19");
    EXPECT_EQ(feed("1")["contentlist"].at(1)["sign"].str(), "19");

    EXPECT_EQ(sign(kJoinedParentId, kOpenDay)["code"].str(), "409");
    EXPECT_EQ(sign(kUnjoinedParentId, kOpenDay)["code"].str(), "403");
    EXPECT_EQ(sign(kJoinedParentId, "5311")["code"].str(), "403") << "another class's notice";
    EXPECT_EQ(sign(kJoinedParentId, "9999")["code"].str(), "404");
    EXPECT_EQ(server.call("addsign", {{"contid", kOpenDay}})["code"].str(), "401");
    // Still 19 after a second signature, an outsider's, one for a foreign notice, one for an
    // unknown item and one without a user: a refusal must not count.
    EXPECT_EQ(server.call("getnoticecontinfo", {{"contid", kOpenDay}})["notice"]["sign"].str(), "19");
}

}  // namespace
}  // namespace sampletest
