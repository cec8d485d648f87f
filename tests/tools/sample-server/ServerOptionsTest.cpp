/*
 * Passes argument lists to ServerOptions::parse and checks the values read, the defaults for
 * options left out, and the refusal of bad lines. A refused line gives no options and leaves a
 * reason in the error text.
 */
#include "tools/sample-server/ServerOptions.h"

#include <gtest/gtest.h>

namespace sample {
namespace {

TEST(ServerOptions, ReadsPortDataAndHost) {
    std::string error;
    const auto options = ServerOptions::parse({"--port", "0", "--data", "d", "--host", "127.0.0.2"}, &error);
    ASSERT_TRUE(options) << error;
    // Port 0 is a valid choice, by which a socket asks the system for a free port.
    EXPECT_EQ(options->port, 0);
    EXPECT_EQ(options->dataFolder, "d");
    EXPECT_EQ(options->host, "127.0.0.2");
    const auto defaults = ServerOptions::parse({}, &error);
    ASSERT_TRUE(defaults);
    EXPECT_EQ(defaults->host, "127.0.0.1");
    EXPECT_TRUE(defaults->dataFolder.empty());
}

TEST(ServerOptions, TheHeadTeacherAnswersAfterTheGivenTimeOrNever) {
    std::string error;
    // Without the option the wait is 30 seconds.
    EXPECT_EQ(ServerOptions::parse({}, &error)->acceptJoinsAfter, std::chrono::seconds(30));
    EXPECT_EQ(ServerOptions::parse({"--accept-joins-after", "0"}, &error)->acceptJoinsAfter,
              std::chrono::seconds(0));
    EXPECT_EQ(ServerOptions::parse({"--accept-joins-after", "90"}, &error)->acceptJoinsAfter,
              std::chrono::seconds(90));
    // "never" leaves the wait unset, which differs from "0": that one sets a wait of zero seconds.
    EXPECT_FALSE(ServerOptions::parse({"--accept-joins-after", "never"}, &error)->acceptJoinsAfter);
}

class BadOptions : public testing::TestWithParam<std::vector<std::string>> {};

TEST_P(BadOptions, AreRefusedWithAReason) {
    std::string error;
    EXPECT_FALSE(ServerOptions::parse(GetParam(), &error));
    EXPECT_FALSE(error.empty());
}

// Each line breaks one rule: an option without its value, text for a number, 65536 (one above the
// highest port), a negative port, digits followed by a letter, an unknown option, a negative wait,
// and a word other than "never".
INSTANTIATE_TEST_SUITE_P(
    Lines, BadOptions,
    testing::Values(std::vector<std::string>{"--port"}, std::vector<std::string>{"--port", "x"},
                    std::vector<std::string>{"--port", "65536"}, std::vector<std::string>{"--port", "-1"},
                    std::vector<std::string>{"--port", "80x"}, std::vector<std::string>{"--verbose"},
                    std::vector<std::string>{"--accept-joins-after", "-5"},
                    std::vector<std::string>{"--accept-joins-after", "soon"}));

}  // namespace
}  // namespace sample
