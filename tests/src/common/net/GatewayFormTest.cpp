/*
 * Posts through the gateway to the loopback server and checks the form that arrives, field by
 * field and in order. The caller's values come first, then acttype, regsource and keystr, and last
 * the id of the logged-in user if there is one. Caller fields that the gateway sets itself are
 * dropped, so no name is sent twice. Comparing whole lists of pairs catches wrong order,
 * duplicates and extra fields alike.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/core/Strings.h"
#include "tests/src/common/net/GatewayFixture.h"

namespace {

using Fields = std::vector<std::pair<std::string, std::string>>;

class GatewayFormTest : public GatewayFixture {
  protected:
    // Worked out from the current config's salt when called, so the expected value follows
    // whatever config the fixture has installed.
    std::string keystr() const { return core::md5Hex(AppConfig::shared().requestSalt); }
};

TEST_F(GatewayFormTest, LoggedInUserIdGoesOnceAndLast) {
    // Login state sits in a shared manager; the fixture's SetUp logs out again before the next
    // test.
    logInAs("42");
    core::Value values = core::Value::dictionary({{"classid", "12"}, {"userid", "42"}, {"startpage", "1"}});
    post(values, "getnoticelist");
    // One request in total also shows that logging in sent none of its own.
    ASSERT_EQ(server.requestCount(), 1u);
    const auto request = server.lastRequest();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/talvo/api/v2.zel");
    // The caller put userid between classid and startpage; it must leave that place and appear
    // once, at the end.
    EXPECT_EQ(request.form, (Fields{{"classid", "12"},
                                    {"startpage", "1"},
                                    {"acttype", "getnoticelist"},
                                    {"regsource", "2"},
                                    {"keystr", keystr()},
                                    {"userid", "42"}}));
}

TEST_F(GatewayFormTest, TheLoggedInIdOverridesTheCallersAndCommonFieldsGoLast) {
    logInAs("42");
    // The caller's acttype, userid and keystr all clash with the gateway's fields. Just "a"
    // survives, and it moves to the front; 99 gives way to the logged-in 42.
    core::Value values =
        core::Value::dictionary({{"acttype", "x"}, {"userid", "99"}, {"keystr", "k"}, {"a", "b"}});
    post(values, "getclasslist");
    EXPECT_EQ(server.lastRequest().form, (Fields{{"a", "b"},
                                                 {"acttype", "getclasslist"},
                                                 {"regsource", "2"},
                                                 {"keystr", keystr()},
                                                 {"userid", "42"}}));
}

TEST_F(GatewayFormTest, LoggedOutSendsNoUserIdOfItsOwn) {
    // With nobody logged in, the caller's userid is an ordinary field: it keeps its first place
    // and its value.
    post(core::Value::dictionary({{"userid", "7"}, {"username", "13912345678"}}), "getcaptcha");
    EXPECT_EQ(server.lastRequest().form, (Fields{{"userid", "7"},
                                                 {"username", "13912345678"},
                                                 {"acttype", "getcaptcha"},
                                                 {"regsource", "2"},
                                                 {"keystr", keystr()}}));
    // Forgets the first request before the second case. A null dictionary then sends just the
    // three common fields.
    server.clear();
    post(core::Value(), "getforumlist");
    EXPECT_EQ(server.lastRequest().form,
              (Fields{{"acttype", "getforumlist"}, {"regsource", "2"}, {"keystr", keystr()}}));
}

TEST_F(GatewayFormTest, NullValuesDictionaryWhenLoggedIn) {
    logInAs("42");
    // Null values must not stop the logged-in id from being added.
    post(core::Value(), "gethomenoread");
    EXPECT_EQ(
        server.lastRequest().form,
        (Fields{{"acttype", "gethomenoread"}, {"regsource", "2"}, {"keystr", keystr()}, {"userid", "42"}}));
}

TEST_F(GatewayFormTest, EveryRequestCarriesTheSameKeystr) {
    post(core::Value(), "getforumlist");
    post(core::Value(), "getforumadlist");
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    // Two different act types carry the same keystr, so it does not depend on the action.
    EXPECT_EQ(requests[0].field("keystr"), requests[1].field("keystr"));
    EXPECT_EQ(requests[0].field("keystr"), keystr());
    // An MD5 digest is 16 bytes, hence 32 hexadecimal digits, here in lower case.
    EXPECT_EQ(keystr().size(), 32u);
    EXPECT_EQ(keystr().find_first_not_of("0123456789abcdef"), std::string::npos);
}

TEST_F(GatewayFormTest, ValuesArePercentEncodedAsUtf8) {
    // Holds the characters that would break a form if sent raw: space, plus, ampersand, equals and
    // percent, along with text outside ASCII.
    const std::string text = "三年级 a+b&c=d%e";
    post(core::Value::dictionary({{"content", text}, {"count", 3}, {"ratio", 1.5}, {"skip", core::Value()}}),
         "addtopic");
    const auto request = server.lastRequest();
    EXPECT_EQ(request.field("content"), text);
    // Numbers travel as plain text: 3 is sent as "3", without a decimal part.
    EXPECT_EQ(request.field("count"), "3");
    EXPECT_EQ(request.field("ratio"), "1.5");
    EXPECT_EQ(request.fieldNames(),
              (std::vector<std::string>{"content", "count", "ratio", "acttype", "regsource", "keystr"}))
        << "a null value is not sent";
    // Checks the raw body, because the decoded field could hide a wrong encoding. A space must be
    // %20 and not a plus, and a real plus must be %2B. The closing ampersand proves that the value
    // ends there.
    EXPECT_NE(request.body.find("content=%E4%B8%89%E5%B9%B4%E7%BA%A7%20a%2Bb%26c%3Dd%25e&"),
              std::string::npos)
        << request.body;
    EXPECT_NE(request.header("Content-Type").find("application/x-www-form-urlencoded"), std::string::npos);
    EXPECT_EQ(request.header("Connection"), "close") << "an ordinary post does not keep the connection";
}

TEST_F(GatewayFormTest, TheGatewaysRequestsWaitTwentyFiveSeconds) {
    // The request is built but not started, so its settings can be read without network traffic.
    auto request = netApi::requestWithValue(core::Value(), "getforumlist", 3, nullptr);
    EXPECT_EQ(request->timeoutSeconds(), 25);
    EXPECT_EQ(request->tag(), 3);
    EXPECT_EQ(request->url(), server.baseUrl() + "/talvo/api/v2.zel");
    EXPECT_FALSE(request->keepAlive());
}

}  // namespace
