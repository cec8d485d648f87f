/*
 * Takes leave applications through their whole life on the sample server: filing, listing,
 * deciding, forwarding, withdrawing and copying. Most tests file one with fileLeave, pass the
 * returned id to decide as some user, and read the record back with info. A record's status is "1"
 * while under approval, "2" when agreed, "3" when refused and "4" when withdrawn; each approver's
 * entry in its userlist has a status of its own. A step changes what the next one may do, so the
 * calls cannot be reordered freely.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tests/tools/sample-server/RunningSampleServer.h"
#include "tests/tools/sample-server/SampleIds.h"

namespace sampletest {
namespace {

// The second approver, whom the forwarding test names as 赵主任 and who then decides under this id.
constexpr const char* kDirectorId = "2002";
// A parent with no part in application 5001, used to show that it is hidden from him.
constexpr const char* kOtherParentId = "1004";

class ApprovalOperations : public testing::Test {
  protected:
    // The fields are taken by value, so adding the user changes a copy and not the caller's list.
    // A test of a call without a user has to go to the server directly.
    core::Value as(const char* userid, const std::string& acttype, RunningSampleServer::Fields fields = {}) {
        fields.emplace_back("userid", userid);
        return server.call(acttype, fields);
    }
    // Mode "0" lists what the user has filed and "1" what is addressed to him. A type or status of
    // "0" means no filter, and the default page of 20 is large enough for the five applications
    // the parent starts with.
    std::vector<std::string> listIds(const char* userid, const char* mode, const char* typeId = "0",
                                     const char* status = "0", const char* page = "1",
                                     const char* count = "20") {
        const core::Value reply = as(userid, "getapprovelist",
                                     {{"type", mode},
                                      {"typeid", typeId},
                                      {"status", status},
                                      {"startpage", page},
                                      {"pagecount", count}});
        // EXPECT is used because ASSERT returns without a value and would not compile in a
        // function that returns one. After a failure the helper goes on and the test is still
        // marked as failed.
        EXPECT_EQ(reply["code"].str(), "200") << reply["message"].str();
        std::vector<std::string> ids;
        for (const auto& row : reply["approvelist"].items()) ids.push_back(row["id"].str());
        return ids;
    }
    // Returns the record alone, so a refused request shows up as missing fields and not as a code.
    core::Value info(const char* userid, const std::string& id) {
        return as(userid, "getapproveinfo", {{"applyid", id}})["approve"];
    }
    // Files a leave application from the joined parent to the teacher; answers its id.
    std::string fileLeave() {
        const core::Value reply =
            as(kJoinedParentId, "addapprove",
               {{"tag", "0"}, {"typeid", "1"}, {"content", "周五请假一天"}, {"approveid", kTeacherId}});
        EXPECT_EQ(reply["code"].str(), "200") << reply["message"].str();
        return reply["applyid"].str();
    }
    // Agree is "1" or "0". Finish "1" closes the application with that answer, while "0" passes it
    // on to nextto, which takes a user name and not an id.
    core::Value decide(const char* userid, const std::string& id, const char* agree, const char* finish,
                       const char* nextto = "") {
        return as(
            userid, "submitapprove",
            {{"applyid", id}, {"agree", agree}, {"finish", finish}, {"nextto", nextto}, {"reason", "好的"}});
    }

    RunningSampleServer server;
};

TEST_F(ApprovalOperations, CountIsTheCallersApplicationsUnderApproval) {
    const core::Value reply = as(kJoinedParentId, "getapprovecount");
    ASSERT_EQ(reply["code"].str(), "200");
    EXPECT_EQ(reply["processed"].str(), "1") << "the parent's applications under approval";
    EXPECT_FALSE(reply.contains("unprocessed")) << "a count the app does not read";
    // Counts what the caller has filed, not what waits for his decision.
    EXPECT_EQ(as(kTeacherId, "getapprovecount")["processed"].str(), "0");
    // Calls the server directly because the helper would add a user.
    EXPECT_EQ(server.call("getapprovecount")["code"].str(), "401");
}

TEST_F(ApprovalOperations, ListsFilterByModeTypeAndStateNewestFirst) {
    // By the time each was filed, whatever the order of the ids.
    EXPECT_EQ(listIds(kJoinedParentId, "0"),
              (std::vector<std::string>{"5002", "5001", "5003", "5004", "5005"}));
    // These two ids do not appear in the mode "0" list above: the modes give separate sets.
    EXPECT_EQ(listIds(kJoinedParentId, "1"), (std::vector<std::string>{"5006", "5007"}));
    EXPECT_EQ(listIds(kJoinedParentId, "0", "1"), (std::vector<std::string>{"5001", "5004"}));
    struct StateCase {
        const char* status;
        std::vector<std::string> ids;
    };
    // The four states together account for all five applications, each in exactly one state.
    for (const auto& c :
         std::vector<StateCase>{{"1", {"5002"}}, {"2", {"5001", "5003"}}, {"3", {"5004"}}, {"4", {"5005"}}}) {
        EXPECT_EQ(listIds(kJoinedParentId, "0", "0", c.status), c.ids) << "status " << c.status;
    }
    // Pages of two.
    EXPECT_EQ(listIds(kJoinedParentId, "0", "0", "0", "2", "2"), (std::vector<std::string>{"5003", "5004"}));
    EXPECT_TRUE(listIds(kJoinedParentId, "0", "0", "0", "4", "2").empty());

    // Leaves out the type and paging fields, which the server accepts. The first row with status
    // "2" is 5001.
    const core::Value row =
        as(kJoinedParentId, "getapprovelist", {{"type", "0"}, {"status", "2"}})["approvelist"].at(0);
    EXPECT_EQ(row["typename"].str(), "请假");
    EXPECT_EQ(row["content"].str(), "王小明因感冒发烧，5月13日请假一天，在家休息。");
    EXPECT_EQ(row["datetime"].str(), "2026-05-12 20:15");
}

TEST_F(ApprovalOperations, TypesAndApproversLeaveOutTheCaller) {
    const core::Value types = as(kJoinedParentId, "getapprovetypelist")["typelist"];
    ASSERT_EQ(types.size(), 4u);
    EXPECT_EQ(types.at(0)["name"].str(), "请假");
    EXPECT_EQ(types.at(0)["imagepath"].str(), server.server().baseUrl() + "/talvo/upload/approve-type-1.png");
    // A set makes the comparison independent of the order in which approvers are listed.
    std::set<std::string> names;
    const core::Value approvers = as(kJoinedParentId, "getapproveslist")["userlist"];
    for (const auto& row : approvers.items()) names.insert(row["username"].str());
    EXPECT_EQ(names, (std::set<std::string>{"刘老师", "赵主任"}));
}

TEST_F(ApprovalOperations, AFiledApplicationIsAgreedByTheTeacher) {
    const std::string id = fileLeave();
    // One application was under approval at the start, and the new one makes two.
    EXPECT_EQ(as(kJoinedParentId, "getapprovecount")["processed"].str(), "2");
    EXPECT_EQ(listIds(kTeacherId, "1", "0", "1").front(), id);
    EXPECT_EQ(info(kJoinedParentId, id)["userlist"].at(0)["status"].str(), "1");

    // Only the approver whose turn it is decides.
    EXPECT_EQ(decide(kJoinedParentId, id, "1", "1")["code"].str(), "403");
    EXPECT_EQ(decide(kDirectorId, id, "1", "1")["code"].str(), "404");
    ASSERT_EQ(decide(kTeacherId, id, "1", "1")["code"].str(), "200");

    const core::Value record = info(kJoinedParentId, id);
    EXPECT_EQ(record["status"].str(), "2");
    EXPECT_EQ(record["userlist"].at(0)["status"].str(), "2");
    EXPECT_EQ(record["userlist"].at(0)["reason"].str(), "好的");
    EXPECT_EQ(listIds(kJoinedParentId, "0", "0", "2").front(), id);
    // The opposite answer is sent this time, and the first decision still stands.
    EXPECT_EQ(decide(kTeacherId, id, "0", "1")["code"].str(), "409") << "decided twice";
}

TEST_F(ApprovalOperations, AForwardHandsTheApplicationToTheNextApprover) {
    const std::string id = fileLeave();
    // The two refused forwards leave the application with the teacher, so his valid forward
    // afterwards still succeeds.
    EXPECT_EQ(decide(kTeacherId, id, "1", "0")["code"].str(), "400") << "a forward without a next approver";
    EXPECT_EQ(decide(kTeacherId, id, "1", "0", "王小明家长")["code"].str(), "400") << "back to the applicant";
    ASSERT_EQ(decide(kTeacherId, id, "1", "0", "赵主任")["code"].str(), "200");
    core::Value record = info(kJoinedParentId, id);
    // The teacher agreed, yet the record as a whole stays under approval until the next approver
    // has decided.
    EXPECT_EQ(record["status"].str(), "1");
    ASSERT_EQ(record["userlist"].size(), 2u);
    EXPECT_EQ(record["userlist"].at(1)["username"].str(), "赵主任");
    EXPECT_EQ(record["userlist"].at(1)["status"].str(), "1");

    ASSERT_EQ(decide(kDirectorId, id, "0", "1")["code"].str(), "200");
    record = info(kJoinedParentId, id);
    // The last approver's refusal settles the whole record, although the teacher before him
    // agreed.
    EXPECT_EQ(record["status"].str(), "3");
    EXPECT_EQ(record["userlist"].at(1)["status"].str(), "3");
}

TEST_F(ApprovalOperations, EndingTheFlowIgnoresANextApprover) {
    const std::string id = fileLeave();
    ASSERT_EQ(decide(kTeacherId, id, "1", "1", "赵主任")["code"].str(), "200");
    const core::Value record = info(kJoinedParentId, id);
    EXPECT_EQ(record["status"].str(), "2");
    // With finish "1" the given name is not added to the approvers, so just the teacher's entry
    // remains.
    EXPECT_EQ(record["userlist"].size(), 1u);
}

TEST_F(ApprovalOperations, OnlyAPendingApplicationIsWithdrawnAndOnlyByItsApplicant) {
    const std::string id = fileLeave();
    // The approver can see the application, so he gets 403 and not 404.
    EXPECT_EQ(as(kTeacherId, "removeapprove", {{"applyid", id}})["code"].str(), "403");
    ASSERT_EQ(as(kJoinedParentId, "removeapprove", {{"applyid", id}})["code"].str(), "200");
    EXPECT_EQ(info(kJoinedParentId, id)["status"].str(), "4");
    EXPECT_EQ(as(kJoinedParentId, "removeapprove", {{"applyid", id}})["code"].str(), "409");
    EXPECT_EQ(decide(kTeacherId, id, "1", "1")["code"].str(), "409")
        << "a withdrawn application is not decided";
    // Application 5001 was agreed beforehand (status "2"), so it can no longer be withdrawn.
    EXPECT_EQ(as(kJoinedParentId, "removeapprove", {{"applyid", "5001"}})["code"].str(), "409");
}

TEST_F(ApprovalOperations, FilingChecksTypeApproverAndContent) {
    // Returns the message and not the code, because the message tells which field was rejected.
    // Each call below has a single bad field.
    auto file = [&](const char* type, const char* approver, const char* content) {
        return as(kJoinedParentId, "addapprove",
                  {{"tag", "0"}, {"typeid", type}, {"content", content}, {"approveid", approver}})["message"]
            .str();
    };
    EXPECT_EQ(file("9", kTeacherId, "x"), "请选择申请类型");
    EXPECT_EQ(file("1", "", "x"), "请选择审批人");
    // Naming oneself as approver is answered like naming nobody.
    EXPECT_EQ(file("1", kJoinedParentId, "x"), "请选择审批人");
    EXPECT_EQ(file("1", kTeacherId, ""), "请填写申请内容");
    // Still the five initial applications: none of the rejected ones was stored.
    EXPECT_EQ(listIds(kJoinedParentId, "0").size(), 5u);
}

TEST_F(ApprovalOperations, CopyToNamesKnownApprovers) {
    EXPECT_EQ(
        as(kJoinedParentId, "copyapprove", {{"applyid", "5001"}, {"tousers", "2001,2002"}})["code"].str(),
        "200");
    // One unknown id among the receivers fails the whole request, even though 2001 is valid.
    EXPECT_EQ(as(kJoinedParentId, "copyapprove", {{"applyid", "5001"}, {"tousers", "2001,77"}})["code"].str(),
              "400");
    EXPECT_EQ(as(kJoinedParentId, "copyapprove", {{"applyid", "5001"}, {"tousers", ""}})["code"].str(),
              "400");
    EXPECT_EQ(as(kOtherParentId, "copyapprove", {{"applyid", "5001"}, {"tousers", "2001"}})["code"].str(),
              "404")
        << "another parent's application";
}

}  // namespace
}  // namespace sampletest
