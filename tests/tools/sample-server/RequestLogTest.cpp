#include "tools/sample-server/RequestLog.h"

#include <gtest/gtest.h>

#include <mutex>

#include "platform/core/Log.h"
#include "tests/tools/sample-server/RunningSampleServer.h"

namespace sample {
namespace {

TEST(RequestLog, ControlCharactersCannotForgeLines) {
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
    std::mutex mutex;
    std::vector<std::string> lines;
    core::setLogSink([&](const std::string& line) {
        std::lock_guard lock(mutex);
        lines.push_back(line);
    });
    {
        sampletest::RunningSampleServer server;
        server.call("userlogin",
                    {{"usertype", "1"}, {"username", "13800000001"}, {"password", "secret-value"}});
        server.call("getcaptcha", {{"username", "13712345678"}, {"type", "1"}});
    }  // stopping the server waits for its workers, so every line is in
    core::setLogSink({});

    std::vector<std::string> requestLines;
    bool captchaShown = false;
    for (const auto& line : lines) {
        EXPECT_EQ(line.find("secret-value"), std::string::npos) << line;
        if (line.find(" POST /talvo/api/v2.zel ") != std::string::npos) requestLines.push_back(line);
        if (line.find("13712345678: 123456") != std::string::npos) captchaShown = true;
    }
    ASSERT_EQ(requestLines.size(), 2u);
    const std::string& login =
        requestLines[0].find("userlogin") != std::string::npos ? requestLines[0] : requestLines[1];
    EXPECT_NE(login.find("acttype=userlogin keys="), std::string::npos) << login;
    EXPECT_NE(login.find("password"), std::string::npos) << login;
    EXPECT_NE(login.find(" code=401"), std::string::npos) << login;
    EXPECT_TRUE(captchaShown);
}

}  // namespace
}  // namespace sample
