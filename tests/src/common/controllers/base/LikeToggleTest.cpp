/*
 * Checks the like button shared by several screens, and the styled form controls that come from
 * the same helper. A tap sends the item's id under a key chosen by the operation; the reply's
 * status then decides the new count, the button's title and its image. The count follows the
 * change between the item's old status and the reply's, not the number of taps, so repeated
 * answers do not add up. The item is updated in place, which is why the tests read the results
 * from the value they passed in.
 */
#include <gtest/gtest.h>

#include "BaseScreenFixture.h"
#include "src/common/controllers/registerLogInCommonUI.h"
#include "tests/support/EventLoop.h"

namespace {

using testsupport::Reply;

class LikeToggleTest : public BaseScreenFixture {
  protected:
    void SetUp() override {
        BaseScreenFixture::SetUp();
        // A new button has no title, which lets a test recognise the handled reply by the title
        // becoming non-empty.
        button = ui::View::create<ui::Button>(ui::Rect(0, 0, 80, 30));
    }
    static core::Value item(const char* status, const char* assist) {
        auto d = core::Value::dictionary({{"id", "12"}, {"assist", assist}});
        // With a null status the key is left out altogether, which is a different case from an
        // empty string.
        if (status) d.set("status", status);
        return d;
    }
    // Taps and waits until the server has seen the request and its reply has had time to land.
    void tapLike(const core::Value& data, const std::string& operation = "assisttopic") {
        // Counted before the tap, so requests from earlier taps in the same test do not satisfy
        // the wait.
        const auto before = server.requestCount();
        registerLogInCommonUI::zanBtnClicked(button, data, operation);
        ASSERT_TRUE(server.waitForRequests(before + 1));
        // The server having seen the request does not mean that the client has handled the reply,
        // so the loop keeps running for a moment.
        testsupport::spinEventLoop(100);
    }
    std::shared_ptr<ui::Button> button;
};

// The item's state before the tap, the status the server replies with, and the count and image
// that must follow.
struct LikeCase {
    const char* name;
    const char* statusBefore;  // null: the item has none
    const char* assistBefore;
    const char* replyStatus;
    const char* assistAfter;
    const char* image;
};

class LikeCountTest : public LikeToggleTest, public ::testing::WithParamInterface<LikeCase> {};

TEST_P(LikeCountTest, TheCountMovesOnlyWithAChangeOfState) {
    const LikeCase& c = GetParam();
    server.answer("assisttopic",
                  Reply::json(std::string(R"({"code":"200","status":")") + c.replyStatus + R"("})"));
    // The count is kept as text in the item, so the expected values are strings too.
    auto data = item(c.statusBefore, c.assistBefore);
    tapLike(data);
    // A loaded machine may take longer than the settle time to hand the reply over.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !button->title().empty(); }));
    EXPECT_EQ(data["status"].str(), c.replyStatus);
    EXPECT_EQ(data["assist"].str(), c.assistAfter);
    EXPECT_EQ(button->title(), std::string("(") + c.assistAfter + ")");
    EXPECT_EQ(button->automationImageName(), c.image);
}

// Going from "0" to "1" turns 4 into 5, and from "1" to "0" turns 4 into 3, but never below 0. A
// status of "2" counts as liked already, so a reply of "1" leaves 4 alone. An empty count is taken
// as 0 and becomes 1. An item without a status is treated as liked, so a reply of "0" lowers 4 to
// 3.
INSTANTIATE_TEST_SUITE_P(Replies, LikeCountTest,
                         ::testing::Values(LikeCase{"like", "0", "4", "1", "5", "zan_black"},
                                           LikeCase{"unlike", "1", "4", "0", "3", "zan"},
                                           LikeCase{"unlikeAtZeroStaysZero", "1", "0", "0", "0", "zan"},
                                           LikeCase{"likedAgain", "1", "4", "1", "4", "zan_black"},
                                           LikeCase{"unlikedAgain", "0", "4", "0", "4", "zan"},
                                           LikeCase{"anotherLikedValue", "2", "4", "1", "4", "zan_black"},
                                           LikeCase{"noCountYet", "0", "", "1", "1", "zan_black"},
                                           LikeCase{"noStatusCountsAsLiked", nullptr, "4", "0", "3", "zan"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LikeToggleTest, TwoTapsAnsweredAlikeCountOnce) {
    server.answer("assisttopic", Reply::json(R"({"code":"200","status":"1"})"));
    auto data = item("0", "4");
    // Both taps go out while the status is still "0". The first reply raises 4 to 5 and sets the
    // status to "1"; the second finds no change and must leave 5, where counting per tap would
    // give 6.
    registerLogInCommonUI::zanBtnClicked(button, data, "assisttopic");
    registerLogInCommonUI::zanBtnClicked(button, data, "assisttopic");
    ASSERT_TRUE(server.waitForRequests(2));
    testsupport::spinEventLoop(150);
    EXPECT_EQ(data["assist"].str(), "5");
}

// A reply that must leave both the item and the button untouched.
struct RefusedCase {
    const char* name;
    Reply reply;
};

class RefusedLikeTest : public LikeToggleTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedLikeTest, ChangesNothing) {
    server.answer("assisttopic", GetParam().reply);
    // Set beforehand so that a rewritten count such as "(5)" would show up; the empty image name
    // below shows that no image was set either.
    button->setTitle("(4)");
    auto data = item("0", "4");
    tapLike(data);
    // Compares the whole item, so an added or altered key fails as well as a changed count.
    EXPECT_EQ(data, item("0", "4"));
    EXPECT_EQ(button->title(), "(4)");
    EXPECT_EQ(button->automationImageName(), "");
}

// A status alone is not enough when the code is not 200, and a 200 is not enough when the status
// is missing or is a list instead of a single value.
INSTANTIATE_TEST_SUITE_P(
    Replies, RefusedLikeTest,
    ::testing::Values(RefusedCase{"refused", Reply::json(R"({"code":"500","status":"1"})")},
                      RefusedCase{"lost", Reply::closed()},
                      RefusedCase{"noStatus", Reply::json(R"({"code":"200"})")},
                      RefusedCase{"listStatus", Reply::json(R"({"code":"200","status":[1]})")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LikeToggleTest, EachOperationSendsTheItemUnderItsOwnKey) {
    server.setDefault(Reply::json(R"({"code":"200","status":"1"})"));
    // The key that carries the item's id for each operation; an empty key marks an operation that
    // has none of the three.
    const std::vector<std::pair<std::string, std::string>> cases = {{"assisttopic", "topicid"},
                                                                    {"assistnotice", "contid"},
                                                                    {"assistclassspace", "spaceid"},
                                                                    {"assistother", ""}};
    for (const auto& [operation, key] : cases) {
        // Each round taps with a new item, so the status set by the previous reply does not carry
        // over.
        tapLike(item("0", "1"), operation);
        const auto request = server.lastRequest();
        EXPECT_EQ(request.acttype(), operation);
        const auto names = request.fieldNames();
        if (key.empty()) {
            // The joined text is empty only if all three fields are, so one comparison covers
            // them.
            EXPECT_EQ(request.field("topicid") + request.field("contid") + request.field("spaceid"), "");
        } else {
            ASSERT_FALSE(names.empty());
            EXPECT_EQ(names.front(), key) << "the item's id comes before the common fields";
            EXPECT_EQ(request.field(key), "12");
        }
    }
}

TEST_F(LikeToggleTest, NothingIsSentWithoutButtonItemOrOperation) {
    // Each call lacks exactly one of the three arguments and has the other two valid, so each
    // check is tested by itself.
    registerLogInCommonUI::zanBtnClicked(nullptr, item("0", "1"), "assisttopic");
    registerLogInCommonUI::zanBtnClicked(button, core::Value(), "assisttopic");
    registerLogInCommonUI::zanBtnClicked(button, item("0", "1"), "");
    expectNothingSent();
}

// The helpers add the control to the given parent themselves, so a caller must not add it a second
// time.
TEST_F(LikeToggleTest, TheFormControlsAreStyledAndAdded) {
    auto form = ui::View::create(ui::Rect(0, 0, 320, 200));
    auto field = registerLogInCommonUI::createTextfield(form.get(), "请输入手机号或用户名");
    auto ok = registerLogInCommonUI::createBtnWithText(form.get(), "登 录");
    EXPECT_EQ(field->superview(), form.get());
    EXPECT_EQ(field->automationPlaceholder(), "请输入手机号或用户名");
    EXPECT_EQ(field->cornerRadius(), 3);
    EXPECT_EQ(field->borderWidth(), 0.7);
    EXPECT_EQ(ok->superview(), form.get());
    EXPECT_EQ(ok->title(), "登 录");
    EXPECT_EQ(ok->cornerRadius(), 3);
    EXPECT_EQ(ok->titleLabel().font().size, 19);
}

}  // namespace
