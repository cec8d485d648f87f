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
    EXPECT_FALSE(urlFromString("http://127.0.0.1/a b.png"));
}

TEST(OpenURLString, HandsValidUrlsToTheOpener) {
    std::vector<std::string> opened;
    setURLOpener([&](const std::string& url) { opened.push_back(url); });
    openURLString("tel:4000000000");
    openURLString("not a url");
    openURLString("");
    setURLOpener({});
    EXPECT_EQ(opened, std::vector<std::string>{"tel:4000000000"});
}

}  // namespace
