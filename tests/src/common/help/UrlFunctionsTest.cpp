/*
 * Checks turning a value into a URL text, or none, and handing valid ones to a replaceable opener.
 */
#include "src/common/help/UrlFunctions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(UrlFromString, EmptyOrInvalidGivesNone) {
    EXPECT_EQ(urlFromString("http://127.0.0.1:8080/upload/a.png"), "http://127.0.0.1:8080/upload/a.png");
    EXPECT_EQ(urlFromString("tel:4000000000"), "tel:4000000000");
    EXPECT_FALSE(urlFromString(core::Value()));
    EXPECT_FALSE(urlFromString(""));
    EXPECT_FALSE(urlFromString("<null>"));
    EXPECT_FALSE(urlFromString(core::Value(12)));
    // A raw space makes the URL invalid; it is not encoded on the way.
    EXPECT_FALSE(urlFromString("http://127.0.0.1/a b.png"));
}

TEST(OpenURLString, HandsValidUrlsToTheOpenerAndAnswersWhetherItTookThem) {
    std::vector<std::string> opened;
    bool takes = true;
    setURLOpener([&](const std::string& url) {
        opened.push_back(url);
        return takes;
    });
    EXPECT_TRUE(openURLString("tel:4000000000"));
    EXPECT_FALSE(openURLString("not a url"));
    EXPECT_FALSE(openURLString(""));
    // The opener now refuses. It is still called, so this URL is recorded too, unlike the two
    // invalid texts.
    takes = false;
    EXPECT_FALSE(openURLString("tel://400-000-0000"));
    // The opener refers to local variables, so it must go before the test returns.
    setURLOpener({});
    EXPECT_EQ(opened, (std::vector<std::string>{"tel:4000000000", "tel://400-000-0000"}));
}

}  // namespace
