/*
 * Checks how the share kit recognises URLs that come back from connected apps, and what its share
 * sheet answers. Both depend on the setup the fixture makes first: the kit is registered under a
 * key and connected to WeChat and QQ. The sheet tests add a key window and a manual clock, open a
 * sheet through show(), press a button and read the responses collected in answers.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "platform/core/Scheduler.h"
#include "platform/share/ShareKit.h"
#include "platform/ui/overlays/ActionSheet.h"
#include "platform/ui/view/Window.h"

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

// The kit is set up afresh for each URL, so no case depends on the one before.
TEST_P(ShareKitUrlTest, AnswersOnlyForReturnsOfConnectedApps) {
    EXPECT_EQ(kit.handleOpenURL(GetParam().url), GetParam().handled) << GetParam().url;
}

// Schemes match whatever their case, and the whole app id counts: tencent1 is refused although the
// connected id starts with 1. QQ has a second scheme made of the id in hex, padded to eight
// digits: 100424468 becomes 05fc5b14. Empty strings and texts without a scheme are plain refusals.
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
    // Connecting before registering is allowed and is remembered: the same URL is handled once the
    // key is there, without connecting again.
    kit.connectWeChat("wx1234567890abcdef", "secret");
    EXPECT_FALSE(kit.handleOpenURL("wx1234567890abcdef://platformId=wechat"));
    kit.registerApp("key");
    EXPECT_TRUE(kit.handleOpenURL("wx1234567890abcdef://platformId=wechat"));
    // Only the accepted URL counts, not the one refused before registration.
    EXPECT_EQ(kit.handledURLs(), 1);
}

using share::SharePlatform;
using share::ShareState;

// The kit's sheet over a key window, and the answers it gave.
class ShareSheetTest : public ShareKitTest {
  protected:
    void SetUp() override {
        ShareKitTest::SetUp();
        // The clock is switched before any view exists, so whatever the window and its sheets
        // schedule stays on manual time.
        core::Scheduler::useManualClock();
        window = ui::View::create<ui::Window>(ui::Rect(0, 0, 375, 667));
        window->makeKeyAndVisible();
    }
    void TearDown() override {
        // Visible sheets are kept in a list that tests share, so a sheet left open here would turn
        // up in the next one. They are closed without animation, since nobody advances the clock
        // any more.
        for (const auto& sheet : ui::ActionSheet::visibleSheets())
            sheet->dismissWithClickedButtonIndex(-1, false);
        window.reset();
        core::Scheduler::useRealClock();
    }
    // Opens the sheet with the same content and the same four targets each time, so button indexes
    // 0 to 3 follow the order of this list. Returns the sheet opened last, or null if none is
    // visible.
    std::shared_ptr<ui::ActionSheet> show(const std::string& appKey) {
        kit.showShareActionSheet(window.get(), appKey, {"推荐几本课外书", "AppIcon60x60", "http://x/7001"},
                                 {SharePlatform::WeChatSession, SharePlatform::WeChatTimeline,
                                  SharePlatform::QQ, SharePlatform::QZone},
                                 [this](const share::ShareResponse& r) { answers.push_back(r); });
        const auto sheets = ui::ActionSheet::visibleSheets();
        return sheets.empty() ? nullptr : sheets.back();
    }
    std::shared_ptr<ui::Window> window;
    std::vector<share::ShareResponse> answers;
};

TEST_F(ShareSheetTest, TheSheetListsTheTargetsInOrderAndACancelAnswersCancelled) {
    auto sheet = show("share-key");
    ASSERT_TRUE(sheet);
    std::vector<std::string> titles;
    for (long i = 0; i < sheet->numberOfButtons(); ++i) titles.push_back(sheet->buttonTitleAtIndex(i));
    // The cancel button comes after the targets, so it does not shift their indexes.
    EXPECT_THAT(titles, ::testing::ElementsAre("微信好友", "微信朋友圈", "QQ", "QQ空间", "取消"));
    sheet->pressButton(sheet->cancelButtonIndex());
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].state, ShareState::Cancel);
    // No target was chosen, so the response names no platform.
    EXPECT_FALSE(answers[0].platform);
    EXPECT_TRUE(ui::ActionSheet::visibleSheets().empty());
}

// The index is the button's place in the list passed by show(); name is the platform's identifier
// and text the message for the user.
struct TargetCase {
    long index;
    SharePlatform platform;
    const char* name;
    const char* text;
};

class ShareTargetTest : public ShareSheetTest, public ::testing::WithParamInterface<TargetCase> {};

TEST_P(ShareTargetTest, AChosenTargetAnswersThatItsAppIsNotInstalled) {
    const TargetCase& c = GetParam();
    show("share-key")->pressButton(c.index);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].state, ShareState::Fail);
    EXPECT_EQ(answers[0].platform, c.platform);
    EXPECT_EQ(share::platformName(c.platform), c.name);
    // Key and connectors are in order here, so the request gets as far as looking for the app.
    // Both WeChat targets share one message, and so do both QQ ones.
    EXPECT_EQ(answers[0].error, share::ShareError::ClientNotInstalled);
    EXPECT_EQ(answers[0].errorDescription, c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Targets, ShareTargetTest,
    ::testing::Values(TargetCase{0, SharePlatform::WeChatSession, "wxsession", "您还没有安装微信"},
                      TargetCase{1, SharePlatform::WeChatTimeline, "wxtimeline", "您还没有安装微信"},
                      TargetCase{2, SharePlatform::QQ, "qq", "您还没有安装QQ"},
                      TargetCase{3, SharePlatform::QZone, "qzone", "您还没有安装QQ"}));

TEST_F(ShareSheetTest, AKeyOtherThanTheRegisteredOneOrAMissingConnectorFailsBeforeAnyApp) {
    // The sheet opens even with a wrong key; the key is judged only when a target is pressed.
    show("another-key")->pressButton(0);
    // Empty values undo the connection made in SetUp. Button 3 is QZone, which depends on the QQ
    // connector too.
    kit.connectQQ("", "");
    show("share-key")->pressButton(3);
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[0].error, share::ShareError::NotRegistered);
    EXPECT_EQ(answers[1].error, share::ShareError::NotConnected);
    EXPECT_EQ(answers[1].errorDescription, "尚未设置QQ的应用信息");
}

TEST(SharePlatformNames, NamesGoBothWays) {
    for (SharePlatform p : {SharePlatform::WeChatSession, SharePlatform::WeChatTimeline, SharePlatform::QQ,
                            SharePlatform::QZone})
        EXPECT_EQ(share::platformNamed(share::platformName(p)), p);
    // An unknown name gives an empty result, not some default platform.
    EXPECT_FALSE(share::platformNamed("weibo"));
}

}  // namespace
