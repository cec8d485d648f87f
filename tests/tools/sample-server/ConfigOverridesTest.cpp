/*
 * Applies key=value texts to a parsed configuration and checks the types of the result, that the
 * input stays as it was, and that bad input gives a null value with an error text.
 */
#include "tools/sample-server/ConfigOverrides.h"

#include <gtest/gtest.h>

#include "platform/core/Json.h"

namespace sample {
namespace {

TEST(ConfigOverrides, KeepsTheTemplatesTypesAndLeavesItAlone) {
    const core::Value config =
        core::json::parse(R"({"serverHost": "example", "serverPort": 8080, "servicePhone": "400", "x": 1})");
    std::string error;
    // serverPort is a number in the template and stays one, while servicePhone is text, so 123
    // stays quoted. "abc" is no number, so x becomes text. The new key chatPort becomes a number,
    // and k=v=w is split at its first equals sign.
    const core::Value out = applyConfigOverrides(
        config,
        {"serverHost=127.0.0.1", "serverPort=41234", "servicePhone=123", "x=abc", "chatPort=5300", "k=v=w"},
        &error);
    ASSERT_TRUE(out.isDictionary()) << error;
    EXPECT_EQ(
        core::json::write(out),
        R"({"serverHost":"127.0.0.1","serverPort":41234,"servicePhone":"123","x":"abc","chatPort":5300,"k":"v=w"})");
    EXPECT_EQ(config["serverPort"].toInt(), 8080);
}

TEST(ConfigOverrides, RefusesWhatItCannotApply) {
    std::string error;
    EXPECT_TRUE(applyConfigOverrides(core::json::parse("[1]"), {}, &error).isNull());
    EXPECT_FALSE(error.empty());
    // Cleared so that the next check cannot pass on the message left by the call before.
    error.clear();
    EXPECT_TRUE(applyConfigOverrides(core::Value::dictionary(), {"noequals"}, &error).isNull());
    EXPECT_NE(error.find("noequals"), std::string::npos);
    EXPECT_TRUE(applyConfigOverrides(core::Value::dictionary(), {"=1"}, &error).isNull());
}

}  // namespace
}  // namespace sample
