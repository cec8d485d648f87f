/*
 * Feeds the gateway different server replies and checks what reaches the handler. Three outcomes
 * are told apart: a filled response, a response with empty members for a body that cannot be used,
 * and a null response when no usable body arrived at all. Most tests go through answerWith, which
 * sets the server's reply and then posts; post also checks that the handler ran once and on the
 * main thread. The last two tests use ZPResponse directly, without a server.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/src/common/net/GatewayFixture.h"

namespace {

using testsupport::Reply;

class GatewayReplyTest : public GatewayFixture {
  protected:
    // The reply has to be in place before the post, and both must name the same act type, since
    // the server picks its answer by it.
    std::shared_ptr<Outcome> answerWith(Reply reply) {
        server.answer("getclasslist", std::move(reply));
        return post(core::Value(), "getclasslist");
    }
    // Stops at a null response first: an all-empty response and no response are different results,
    // and callers get either one.
    static void expectAllEmpty(const std::shared_ptr<ZPResponse>& response, const std::string& label) {
        ASSERT_NE(response, nullptr) << label;
        EXPECT_EQ(response->code, "") << label;
        EXPECT_EQ(response->message, "") << label;
        EXPECT_EQ(response->totalcount, "") << label;
        EXPECT_TRUE(response->result.isNull()) << label;
    }
};

TEST_F(GatewayReplyTest, ASuccessKeepsTheWholeReply) {
    auto outcome = answerWith(Reply::json(
        R"({"code":"200","message":"","result":[{"id":"5"}],"totalcount":"31","signinfo":"s","title":"t","balance":"b","noticecount":"2"})"));
    ASSERT_NE(outcome->response, nullptr);
    const auto& response = *outcome->response;
    EXPECT_EQ(response.code, "200");
    EXPECT_EQ(response.message, "");
    EXPECT_EQ(response.totalcount, "31");
    EXPECT_EQ(response.signinfo, "s");
    EXPECT_EQ(response.title, "t");
    EXPECT_EQ(response.balance, "b");
    // The result member holds the entire reply, not just the server's "result" entry. So the rows
    // are at result["result"], and noticecount can be read through it too.
    EXPECT_EQ(response.result["code"], core::Value("200"));
    EXPECT_EQ(response.result["noticecount"], core::Value("2"));
    EXPECT_EQ(response.result["result"].at(0)["id"], core::Value("5"));
}

// A long list (parsed away from the main thread) arrives whole, on the main thread, and its
// rows are shared values like any other reply's.
TEST_F(GatewayReplyTest, ALargeReplyArrivesWholeOnTheMainThread) {
    std::string rows;
    for (int i = 0; i < 3000; ++i) {
        if (i) rows += ',';
        // Each row differs by its number, so a lost or swapped row would show in the checks on
        // count and last title.
        rows +=
            R"({"id":")" + std::to_string(i) + R"(","title":"家长会通知 第)" + std::to_string(i) + R"(期"})";
    }
    auto outcome = answerWith(Reply::json(R"({"code":"200","message":"","result":[)" + rows + "]}"));
    ASSERT_NE(outcome->response, nullptr);
    const core::Value list = outcome->response->result["result"];
    ASSERT_EQ(list.size(), 3000u);
    EXPECT_EQ(list.at(2999)["title"].str(), "家长会通知 第2999期");
    // Copying the value shares the row, so setting the title through the copy shows up when the
    // row is read again from the response.
    core::Value row = list.at(10);
    row.set("title", "改");
    EXPECT_EQ(outcome->response->result["result"].at(10)["title"].str(), "改");
}

TEST_F(GatewayReplyTest, AFailureCarriesTheServersMessage) {
    // The HTTP status is 500, yet the body is still parsed, so the server's own message gets to
    // the caller.
    auto outcome = answerWith(Reply::httpStatus(500, R"({"code":"500","message":"班级不存在"})"));
    ASSERT_NE(outcome->response, nullptr);
    EXPECT_EQ(outcome->response->code, "500");
    EXPECT_EQ(outcome->response->message, "班级不存在");
}

TEST_F(GatewayReplyTest, UnreadableBodiesGiveAnAllEmptyReply) {
    // Each case fails in its own way: not JSON, invalid UTF-8, JSON that is not an object, or a
    // code or message that is not a string. One wrong member empties the whole reply: with a
    // numeric code the valid message "ok" is lost as well.
    const std::pair<const char*, Reply> cases[] = {
        {"html page", Reply::httpStatus(502, "<html><body>Bad gateway</body></html>")},
        {"not utf-8", Reply::raw(std::string("{\"code\":\"200\",\"message\":\"\xff\xfe\"}"))},
        {"top-level list", Reply::json(R"([{"code":"200"}])")},
        {"numeric code", Reply::json(R"({"code":200,"message":"ok"})")},
        {"message object", Reply::json(R"({"code":"200","message":{"text":"ok"}})")},
        {"bare string", Reply::json(R"("200")")},
    };
    for (const auto& [label, reply] : cases) {
        server.clear();
        auto outcome = answerWith(reply);
        expectAllEmpty(outcome->response, label);
    }
}

TEST_F(GatewayReplyTest, AnEmptyBodyGivesNothing) {
    // No body at all gives a null response, unlike an unreadable body, which gives an empty one.
    auto outcome = answerWith(Reply::empty());
    EXPECT_EQ(outcome->response, nullptr);
}

TEST_F(GatewayReplyTest, AClosedConnectionGivesNothing) {
    auto outcome = answerWith(Reply::closed());
    EXPECT_EQ(outcome->response, nullptr);
}

TEST_F(GatewayReplyTest, ARefusedConnectionGivesNothing) {
    int closedPort = 0;
    {
        // Borrows a port from a short-lived server. The inner scope ends it before the post, so
        // nothing listens there and the connection is refused.
        testsupport::LoopbackServer gone;
        closedPort = gone.port();
    }
    pointAt(closedPort);
    auto outcome = post(core::Value(), "getclasslist");
    EXPECT_EQ(outcome->response, nullptr);
}

TEST_F(GatewayReplyTest, ATimeOutGivesNothing) {
    // The gateway asks for 25 seconds; the client is told to give up sooner here.
    net::HttpClient::shared().setTimeoutCapForTesting(0.3);
    // The reply is held for 3000 ms, longer than both the 0.3 s cap and the 2500 ms wait below, so
    // it cannot arrive in time and make the test pass or fail by accident.
    server.answer("getclasslist", Reply::delayed(3000, Reply::json(R"({"code":"200"})")));
    auto outcome = std::make_shared<Outcome>();
    // Built by hand instead of through post, so that the timeout can be read and the wait
    // shortened. The cap leaves the request's own value at 25.
    auto request = netApi::requestWithValue(core::Value(), "getclasslist", 0, recordInto(outcome));
    EXPECT_EQ(request->timeoutSeconds(), 25);
    request->startAsynchronous();
    // Gives up the test's reference while the request is running; the handler must still be
    // called.
    request.reset();
    ASSERT_TRUE(waitForHandler(outcome, 2500));
    EXPECT_EQ(outcome->calls, 1);
    EXPECT_EQ(outcome->response, nullptr);
}

// A reply of many megabytes is not a page of rows: the gateway gives nothing rather than
// holding and parsing it.
TEST_F(GatewayReplyTest, AReplyBeyondTheLimitGivesNothing) {
    // 20 << 20 is 20,971,520 letters inside otherwise valid JSON, so size is the one reason for
    // the null response.
    const std::string huge = R"({"code":"200","message":")" + std::string(20 << 20, 'A') + R"("})";
    auto outcome = answerWith(Reply::json(huge));
    EXPECT_EQ(outcome->calls, 1);
    EXPECT_EQ(outcome->response, nullptr);
}

TEST_F(GatewayReplyTest, UploadsMayTakeLongerThanOtherRequests) {
    // Neither request is started; the test compares the limits they were built with.
    auto plain = netApi::requestWithValue(core::Value(), "getclasslist", 0, nullptr);
    auto upload = netApi::uploadRequestWith(core::Value(), {"png bytes"}, {}, nullptr);
    EXPECT_EQ(plain->totalTimeoutSeconds(), ZPRequest::kTotalSeconds);
    EXPECT_GT(upload->totalTimeoutSeconds(), plain->totalTimeoutSeconds());
    EXPECT_EQ(plain->maxReplyBytes(), ZPRequest::kMaxReplyBytes);
}

TEST(ZPResponse, ResponseWithAndDeallocl) {
    auto empty = ZPResponse::responseWith(core::Value());
    EXPECT_EQ(empty->code, "");
    EXPECT_TRUE(empty->result.isNull());

    // The title is the number 5, not a string, so it reads as empty, while the code beside it is
    // kept. This is milder than a wrong code or message, which empties the whole reply.
    auto filled = ZPResponse::responseWith(core::Value::dictionary({{"code", "200"}, {"title", 5}}));
    EXPECT_EQ(filled->code, "200");
    EXPECT_EQ(filled->title, "") << "a member of another kind reads as absent";
    // Clears the members in place; the object itself stays usable through its pointer.
    filled->deallocl();
    EXPECT_EQ(filled->code, "");
    EXPECT_TRUE(filled->result.isNull());
}

// Checks the two questions a screen asks of a reply: did it succeed, and which text to show if
// not. Both must accept a null response.
TEST(ZPResponse, SuccessAndTheMessageToShow) {
    struct Case {
        const char* name;
        std::shared_ptr<ZPResponse> response;
        bool succeeded;
        const char* shown;
    };
    auto reply = [](const char* code, const char* message) {
        return ZPResponse::responseWith(core::Value::dictionary({{"code", code}, {"message", message}}));
    };
    // A message is shown just for a refusal that carries one. A 200 falls back to the given text
    // even though its message is "ok", as that is not an error text. A numeric 200 does not count
    // as success, because the code must be a string.
    const Case cases[] = {
        {"no reply", nullptr, false, "失败"},
        {"unreadable reply", ZPResponse::responseWith(core::Value()), false, "失败"},
        {"refused with a message", reply("500", "密码错误"), false, "密码错误"},
        {"refused without one", reply("500", ""), false, "失败"},
        {"a 200 the screen cannot use", reply("200", "ok"), true, "失败"},
        {"code as a number", ZPResponse::responseWith(core::Value::dictionary({{"code", 200}})), false,
         "失败"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ZPResponse::succeeded(c.response), c.succeeded) << c.name;
        EXPECT_EQ(ZPResponse::messageOr(c.response, "失败"), c.shown) << c.name;
    }
}

}  // namespace
