#include <gtest/gtest.h>

#include "platform/share/ShareKit.h"

namespace {

class ShareKitTest : public ::testing::Test {
  protected:
    void SetUp() override {
        kit.registerApp("share-key");
        kit.connectWeChat("wx1234567890abcdef", "secret");
        kit.connectQQ("100424468", "qq-key");
    }
    share::ShareKit kit;
};

struct UrlCase {
    const char* url;
    bool handled;
};

class ShareKitUrlTest : public ShareKitTest, public ::testing::WithParamInterface<UrlCase> {};

TEST_P(ShareKitUrlTest, AnswersOnlyForReturnsOfConnectedApps) {
    EXPECT_EQ(kit.handleOpenURL(GetParam().url), GetParam().handled) << GetParam().url;
}

INSTANTIATE_TEST_SUITE_P(
    Urls, ShareKitUrlTest,
    ::testing::Values(UrlCase{"wx1234567890abcdef://platformId=wechat", true},
                      UrlCase{"WX1234567890ABCDEF://oauth?code=1", true},
                      UrlCase{"tencent100424468://qzapp/mqzone/0", true},
                      UrlCase{"QQ05fc5b14://response_from_qq?source=qq", true},  // 100424468 in hex
                      UrlCase{"wx0000000000000000://platformId=wechat", false},
                      UrlCase{"tencent1://qzapp", false}, UrlCase{"https://example.invalid/", false},
                      UrlCase{"parents://open", false}, UrlCase{"", false}, UrlCase{"://nothing", false},
                      UrlCase{"no scheme at all", false}));

TEST(ShareKitBare, UnregisteredKitHandlesNothing) {
    share::ShareKit kit;
    kit.connectWeChat("wx1234567890abcdef", "secret");
    EXPECT_FALSE(kit.handleOpenURL("wx1234567890abcdef://platformId=wechat"));
    kit.registerApp("key");
    EXPECT_TRUE(kit.handleOpenURL("wx1234567890abcdef://platformId=wechat"));
    EXPECT_EQ(kit.handledURLs(), 1);
}

}  // namespace
