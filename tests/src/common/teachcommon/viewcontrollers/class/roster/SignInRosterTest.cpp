/*
 * Checks the sign-in roster of a notice: its tiles, signing in on one's own tile, the cases that
 * send nothing, and failed replies. The tests share five records in which only index 1 belongs to
 * the signed-in parent. They hand open a count value and read it afterwards, since the roster
 * changes the opener's value rather than a copy. A successful sign-in raises the count, shows a
 * message and reloads the list quietly.
 */
#include <gtest/gtest.h>

#include "RosterFixture.h"
#include "platform/ui/controls/ImageView.h"
#include "src/common/controllers/baseAppDelegate.h"
#include "src/common/teachcommon/viewcontrollers/class/roster/signinCell.h"
#include "tests/support/EventLoop.h"

namespace {

class SignInRosterTest : public RosterFixture {
  protected:
    // The tile must be showing: a missing one is reported and then still dereferenced.
    ui::ImageView& mark(long index) {
        auto cell = screen->grid().cellForItem(ui::IndexPath::forRow(index, 0));
        EXPECT_TRUE(cell);
        return dynamic_cast<signinCell&>(*cell).mark();
    }
    // Index 1 is parent 1001, not signed in. The statuses are 1, 0, 0, 2, 1, so tiles 0 and 4 are
    // signed and the rest are not.
    static core::Value five() {
        return core::Value::array({person("1101", "1"), person("1001", "0", "小明妈妈"), person("1102", "0"),
                                   person("1103", "2"), person("1104", "1")});
    }
};

TEST_F(SignInRosterTest, TilesThreeToARowSignedWithAMarkTheOthersFaded) {
    server.answer("getcontsignlist", roster(five()));
    open();
    EXPECT_EQ(screen->getTitle(), "签到");
    const auto request = requestsOf("getcontsignlist").at(0);
    EXPECT_EQ(request.field("classid"), "101");
    EXPECT_EQ(request.field("contid"), "5301");
    ui::CollectionView& grid = screen->grid();
    // Ten points of the width go to spacing and the rest is split in three. A grid 310 wide gives
    // w = 100, tiles of 100 by 130 and a check mark starting at x = 70.
    const double w = (grid.bounds().width() - 10) / 3;
    EXPECT_NEAR(grid.frameForItem(ui::IndexPath::forRow(0, 0)).width(), w, 0.01);
    EXPECT_NEAR(grid.frameForItem(ui::IndexPath::forRow(0, 0)).height(), w + 30, 0.01);
    const double firstRow = grid.frameForItem(ui::IndexPath::forRow(0, 0)).y();
    EXPECT_EQ(grid.frameForItem(ui::IndexPath::forRow(2, 0)).y(), firstRow);
    EXPECT_GT(grid.frameForItem(ui::IndexPath::forRow(3, 0)).y(), firstRow) << "three to a row";
    EXPECT_EQ(grid.frameForItem(ui::IndexPath::forRow(4, 0)).y(),
              grid.frameForItem(ui::IndexPath::forRow(3, 0)).y());

    EXPECT_EQ(mark(0).image()->name(), "shop_check_gou");
    EXPECT_NEAR(mark(0).frame().x(), w - 30, 0.01);
    // Status "2" at index 3 is faded like "0": only "1" counts as signed. The mark's view then
    // covers the tile with the screen's shared cover image.
    for (long faded : {1, 2, 3}) {
        EXPECT_EQ(mark(faded).image(), screen->imageCover()) << faded;
        EXPECT_NEAR(mark(faded).frame().height(), w + 30, 0.01) << "the whole tile";
    }
    auto cell = grid.cellForItem(ui::IndexPath::forRow(1, 0));
    EXPECT_EQ(dynamic_cast<signinCell&>(*cell).name().text(), "小明妈妈");
    render("roster");
}

TEST_F(SignInRosterTest, SigningInOnOnesOwnTileRaisesTheOpenersCount) {
    server.answer("getcontsignlist", roster(five()));
    core::Value count("3");
    open(count);
    core::Value signedIn = five();
    signedIn.at(1).set("status", "1");
    // Replaces the first list before the tap, because the sign-in triggers the reload that fetches
    // it.
    server.answer("getcontsignlist", roster(signedIn));
    server.answer("addsign", ok());
    tapTile(1);
    // Waits for the message only, not for the app to be idle, so the count is checked as soon as
    // the sign-in succeeds.
    ASSERT_TRUE(testsupport::waitUntil([] { return !progressSuccess().empty(); }));
    EXPECT_EQ(progressSuccess(), "签到成功");
    EXPECT_EQ(requestsOf("addsign").at(0).field("contid"), "5301");
    EXPECT_EQ(count.str(), "4") << "the opener's own text";
    ASSERT_TRUE(settle());
    // One request from opening and one from the reload after signing in.
    EXPECT_EQ(requestsOf("getcontsignlist").size(), 2u);
    EXPECT_EQ(progressSuccess(), "签到成功") << "the quiet reload leaves the message";
    EXPECT_EQ(mark(1).image()->name(), "shop_check_gou");
}

// The name picks the change made to the records and also becomes the test's name.
struct NoSignCase {
    const char* name;
    long tile;
    const char* shown;
};

class NoSignTest : public SignInRosterTest, public testing::WithParamInterface<NoSignCase> {};

TEST_P(NoSignTest, SendsNothing) {
    core::Value records = five();
    // Comparing with a std::string compares the text; two char pointers would compare addresses.
    // OwnSigned marks the parent's own record as signed, and OwnOther gives record 3, with status
    // "2", to the parent too.
    records.at(1).set("status", GetParam().name == std::string("OwnSigned") ? "1" : "0");
    records.at(3).set("userid", GetParam().name == std::string("OwnOther") ? "1001" : "1103");
    server.answer("getcontsignlist", roster(records));
    core::Value count("3");
    open(count);
    tapTile(GetParam().tile);
    EXPECT_EQ(progressError(), GetParam().shown);
    // Only a case that expects a text checks how long it shows.
    if (*GetParam().shown) expectErrorShownFor(GetParam().shown, 1);
    expectNothingSent("addsign");
    EXPECT_EQ(count.str(), "3");
}

INSTANTIATE_TEST_SUITE_P(Tiles, NoSignTest,
                         testing::Values(NoSignCase{"Someone", 2, "只能签到自己"},
                                         NoSignCase{"OwnSigned", 1, ""}, NoSignCase{"OwnOther", 3, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

struct CountCase {
    const char* before;
    const char* after;
};

class CountTextTest : public SignInRosterTest, public testing::WithParamInterface<CountCase> {};

// Text that is not a number counts as 0, so "abc" becomes "1", while "18" becomes "19".
TEST_P(CountTextTest, AnythingButANumberCountsAsNone) {
    server.answer("getcontsignlist", roster(five()));
    core::Value count(GetParam().before);
    open(count);
    server.answer("addsign", ok());
    tapTile(1);
    ASSERT_TRUE(settle());
    EXPECT_EQ(count.str(), GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(Texts, CountTextTest,
                         testing::Values(CountCase{"", "1"}, CountCase{"abc", "1"}, CountCase{"18", "19"}));

TEST_F(SignInRosterTest, ARefusedSignInChangesNothing) {
    server.answer("getcontsignlist", roster(five()));
    core::Value count("3");
    open(count);
    // The first reply brings a reason, which is shown as it is. The closed connection brings none,
    // so the screen uses its own text. The second pass also shows that a refusal leaves the tile
    // ready for another try.
    for (const auto& [reply, text] : {std::pair{refused("您已经签到过了"), "您已经签到过了"},
                                      std::pair{testsupport::Reply::closed(), "签到失败"}}) {
        server.answer("addsign", reply);
        tapTile(1);
        ASSERT_TRUE(waitForReply());
        EXPECT_EQ(progressError(), text);
        EXPECT_EQ(count.str(), "3");
        // Removes this pass's error so that the next pass cannot read it.
        closeOverlays();
    }
    EXPECT_EQ(requestsOf("getcontsignlist").size(), 1u) << "nothing reloads";
}

TEST_F(SignInRosterTest, AQuickSecondTapSignsInOnce) {
    server.answer("getcontsignlist", roster(five()));
    core::Value count("3");
    open(count);
    // The 200 millisecond delay keeps the first request open while the second call arrives. That
    // call must be dropped, giving one request and a count raised once, from 3 to 4.
    server.answer("addsign", testsupport::Reply::delayed(200, ok()));
    screen->sighWithId("5301");
    screen->sighWithId("5301");
    ASSERT_TRUE(settle());
    flushRequests();
    EXPECT_EQ(requestsOf("addsign").size(), 1u);
    EXPECT_EQ(count.str(), "4");
}

TEST_F(SignInRosterTest, AFailedLoadSaysWhyAndKeepsTheTiles) {
    server.answer("getcontsignlist", roster(five()));
    open();
    for (const auto& [reply, text] : {std::pair{refused("内容不存在"), "内容不存在"},
                                      std::pair{testsupport::Reply::closed(), "获取签到列表失败"}}) {
        server.answer("getcontsignlist", reply);
        // Reloads on the open screen, where the five tiles from the first load must survive both
        // kinds of failure.
        screen->getdata();
        ASSERT_TRUE(waitForReply());
        EXPECT_EQ(progressError(), text);
        EXPECT_EQ(screen->roster().size(), 5u);
        closeOverlays();
    }
    // Unlike a failure, a successful reply without signlist is taken as an empty roster.
    server.answer("getcontsignlist", ok());
    screen->getdata();
    ASSERT_TRUE(settle());
    EXPECT_TRUE(screen->roster().empty()) << "a reply without a list empties it";
}

TEST_F(SignInRosterTest, WithoutACurrentClassNothingIsAsked) {
    // Has to come before open, which loads the list as the screen appears. The answer is still
    // scripted, so the empty roster is not due to a missing reply.
    baseAppDelegate::shared().setClassID("");
    server.answer("getcontsignlist", roster(five()));
    open();
    expectNothingSent("getcontsignlist");
    EXPECT_TRUE(screen->roster().empty());
}

}  // namespace
