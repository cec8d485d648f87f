/*
 * Checks the request log in two ways: the formatting function is called directly with awkward
 * input, and a running server is driven while a log sink collects what it writes. Together they
 * pin that one request makes one request line, that field names are logged but not their values,
 * and that unreadable characters are replaced.
 */
#include "tools/sample-server/RequestLog.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "tests/tools/sample-server/RunningSampleServer.h"

namespace sample {
namespace {

// The lines the server logs while `calls` talks to it; stopping the server waits for its
// workers, so every line is in.
template <typename Calls>
std::vector<std::string> linesLoggedBy(Calls&& calls) {
    // Lines arrive from the server's threads, so the sink locks before it appends.
    std::mutex mutex;
    std::vector<std::string> lines;
    core::setLogSink([&](const std::string& line) {
        std::lock_guard lock(mutex);
        lines.push_back(line);
    });
    {
        sampletest::RunningSampleServer server;
        calls(server);
    }
    // The sink refers to locals of this function, so it is taken out before they go, and only
    // after the server has stopped.
    core::setLogSink({});
    return lines;
}

TEST(RequestLog, ControlCharactersCannotForgeLines) {
    // A line break in the path or in a key becomes a question mark, and the empty acttype shows as
    // a dash.
    const std::string line = requestLogLine({}, "GET", "/a\nFAKE 200", "", {"k\r"}, "404");
    EXPECT_EQ(line.find('\n'), std::string::npos);
    EXPECT_EQ(line.find('\r'), std::string::npos);
    EXPECT_NE(line.find(" GET /a?FAKE 200 acttype=- keys=k? code=404"), std::string::npos) << line;
}

TEST(RequestLog, BytesThatAreNotTextAndLongFieldsAreTamed) {
    const std::string line = requestLogLine({}, "POST", "/p", "a\xFF\xFE", {std::string(1000, 'k')}, "400");
    EXPECT_NE(line.find(" acttype=a?? keys=" + std::string(200, 'k') + "... code=400"), std::string::npos)
        << line;
    const std::string chinese = requestLogLine({}, "POST", "/p", "未知", {}, "404");
    EXPECT_NE(chinese.find("acttype=未知 keys=- code=404"), std::string::npos) << chinese;
}

TEST(RequestLog, ServerLogsOneLinePerRequestWithoutValues) {
    const auto lines = linesLoggedBy([](sampletest::RunningSampleServer& server) {
        server.call("userlogin",
                    {{"usertype", "1"}, {"username", "13800000001"}, {"password", "secret-value"}});
        server.call("getcaptcha", {{"username", "13712345678"}, {"type", "1"}});
    });

    std::vector<std::string> requestLines;
    bool captchaShown = false;
    for (const auto& line : lines) {
        EXPECT_EQ(line.find("secret-value"), std::string::npos) << line;
        if (line.find(" POST /talvo/api/v2.zel ") != std::string::npos) requestLines.push_back(line);
        if (line.find("13712345678: 123456") != std::string::npos) captchaShown = true;
    }
    ASSERT_EQ(requestLines.size(), 2u);
    // Which request line comes first is not relied on, so the login is found by its name.
    const std::string& login =
        requestLines[0].find("userlogin") != std::string::npos ? requestLines[0] : requestLines[1];
    EXPECT_NE(login.find("acttype=userlogin keys="), std::string::npos) << login;
    EXPECT_NE(login.find("password"), std::string::npos) << login;
    EXPECT_NE(login.find(" code=401"), std::string::npos) << login;
    EXPECT_TRUE(captchaShown);
}

TEST(RequestLog, AnOperationTheServerLacksIsNamedOnALineOfItsOwn) {
    const auto lines = linesLoggedBy([](sampletest::RunningSampleServer& server) {
        EXPECT_EQ(server.call("getsomething\nforged")["code"].str(), "404");
        EXPECT_EQ(server.call("getforumlist")["code"].str(), "200");
    });

    std::vector<std::string> unknown;
    for (const auto& line : lines) {
        // A search backwards from position 0 can match only at the start of the line.
        if (line.rfind("unknown operation: ", 0) == 0) unknown.push_back(line);
    }
    EXPECT_THAT(unknown, ::testing::ElementsAre("unknown operation: getsomething?forged"));
}

}  // namespace
}  // namespace sample
