/*
 * Feeds hand-built records to the reply row and the class-space cell, then checks the texts,
 * frames and hidden flags that setData leaves behind. Several tests call setData repeatedly on one
 * cell, as a table does when it reuses a row, to catch leftovers from the record before. Pictures
 * come from the fixture's server and arrive later, so checks on them wait with settle. Tests that
 * tap first put the cell into the window and give it a frame.
 */
#include <gtest/gtest.h>

#include "DetailFixture.h"
#include "platform/ui/base/Screen.h"
#include "src/common/controllers/itemHadSeeManager.h"
#include "src/common/help/UIColorCommon.h"
#include "src/posts/detail/classZoneTableViewCell.h"
#include "src/posts/detail/replayListTableViewCell.h"

namespace {

using postsamples::replyRow;

class ReplyRowTest : public DetailFixture {
  protected:
    // The row belongs to no table, so the frames the tests read are those setData worked out
    // itself, measured against the screen width.
    std::shared_ptr<replayListTableViewCell> makeRow() {
        auto cell = ui::View::create<replayListTableViewCell>(ui::TableViewCellStyle::Default,
                                                              "replayListTableViewCell");
        cell->setIsHeader(false);
        return cell;
    }
    // Hidden views add 0, so the result follows the current record even when views from an earlier
    // one are still in the list.
    static std::size_t shownPictures(const replayListTableViewCell& cell) {
        std::size_t shown = 0;
        for (const auto& picture : cell.pictureViews()) shown += picture->isHidden() ? 0 : 1;
        return shown;
    }
    // The thumbnail is a parameter because the reuse test tells two records apart by their
    // picture. The movie address is the same for both.
    static core::Value withVideo(core::Value record, const std::string& thumbnail) {
        record.set("thumbnail", thumbnail);
        record.set("videopath", "http://127.0.0.1:1/movie.mp4");
        return record;
    }
};

// floor is the raw string put into the record and shown is the label text expected for it. grey
// selects which colours are checked.
struct FloorCase {
    const char* floor;
    const char* shown;
    bool grey;
};

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one DetailFixture already has.
class FloorTest : public ReplyRowTest, public ::testing::WithParamInterface<FloorCase> {};

TEST_P(FloorTest, TheFloorReadsAsTheAppNamesIt) {
    auto cell = makeRow();
    core::Value record = replyRow(1, "9");
    record.set("floor", GetParam().floor);
    cell->setData(record);
    EXPECT_EQ(cell->floorLabel().text(), GetParam().shown);
    EXPECT_FALSE(cell->floorLabel().isHidden());
    // The background is pinned only for the named floors; for numbered ones the text colour alone
    // is checked.
    if (GetParam().grey) {
        EXPECT_EQ(cell->floorLabel().backgroundColor(),
                  UIColorCommon::colorWithHexString(core::Value("#cacaca")));
        EXPECT_EQ(cell->floorLabel().textColor(), ui::Color::white());
    } else {
        EXPECT_EQ(cell->floorLabel().textColor(), UIColorCommon::colorWithHexString(core::Value("#a1a1a1")));
    }
    // The time ends where the floor begins.
    EXPECT_DOUBLE_EQ(cell->timeLabel().frame().maxX(), cell->floorLabel().frame().minX() - 15);
}

// "1" has a name to itself, while "2", "0" and "-4" share the other one, so zero and negative
// floors do not show as numbers. "3" is the first value written as a number with 楼 after it.
INSTANTIATE_TEST_SUITE_P(Floors, FloorTest,
                         ::testing::Values(FloorCase{"1", "沙发", true}, FloorCase{"2", "板凳", true},
                                           FloorCase{"0", "板凳", true}, FloorCase{"-4", "板凳", true},
                                           FloorCase{"3", "3楼", false}, FloorCase{"27", "27楼", false}));

TEST_F(ReplyRowTest, AReusedRowWithoutAFloorShowsNoneOfTheOneBefore) {
    auto cell = makeRow();
    cell->setData(replyRow(27, "9"));
    core::Value plain = replyRow(3, "9");
    // The key is removed rather than emptied. The row still holds 27楼 from the record before, so
    // setData has to act on a missing floor too.
    plain.remove("floor");
    cell->setData(plain);
    EXPECT_TRUE(cell->floorLabel().isHidden() || cell->floorLabel().text().empty());
    // Without a floor the time takes over the right margin, 15 points from the screen edge,
    // instead of ending 15 points before the floor label.
    EXPECT_DOUBLE_EQ(cell->timeLabel().frame().maxX(), ui::Screen::bounds().width() - 15);
}

TEST_F(ReplyRowTest, AFullDateKeepsItsRightEdgeAndTheNameStopsBeforeIt) {
    auto cell = makeRow();
    core::Value record = replyRow(30, "9");
    // The time's right edge is tied to the floor label, so a longer date can only grow to the
    // left. The long name must then give up the space.
    record.set("datetime", "2026-04-10 08:41");
    record.set("username", "一个很长很长很长很长的家长名字");
    cell->setData(record);
    const ui::Rect time = cell->timeLabel().frame();
    EXPECT_GE(time.width(), cell->timeLabel().sizeThatFits({1000, 100}).width) << "the time is not cut";
    EXPECT_DOUBLE_EQ(time.maxX(), cell->floorLabel().frame().minX() - 15);
    EXPECT_LE(cell->nameLabel().frame().maxX(), time.minX());
}

TEST_F(ReplyRowTest, PicturesComeThreeToARowAndTheRowIsNeverLowerThan90) {
    auto cell = makeRow();
    // setData returns the row height. This record is too short to fill 90 points, so the minimum
    // applies.
    EXPECT_DOUBLE_EQ(cell->setData(replyRow(3, "9")), 90);

    const double height = cell->setData(replyRow(3, "9", 4));
    ASSERT_EQ(shownPictures(*cell), 4u);
    const auto& pictures = cell->pictureViews();
    const double w = ui::Screen::bounds().width();
    // Pictures share what is left after 72 points on the left and 15 on the right. On a screen 320
    // wide a slot is (320 - 87) / 3, about 77.7, and the picture inside it is 6 narrower, starting
    // at x = 75.
    const double slot = (w - 72 - 15) / 3;
    EXPECT_DOUBLE_EQ(pictures[0]->frame().x(), 72 + 3);
    EXPECT_DOUBLE_EQ(pictures[0]->frame().width(), slot - 6);
    EXPECT_DOUBLE_EQ(pictures[2]->frame().minY(), pictures[0]->frame().minY());
    EXPECT_DOUBLE_EQ(pictures[3]->frame().minY(), pictures[0]->frame().maxY() + 3)
        << "two rows, 3 points apart";
    EXPECT_DOUBLE_EQ(pictures[3]->frame().x(), pictures[0]->frame().x());
    // Once pictures push the row past the minimum, the height is the bottom of the last picture
    // plus 20.
    EXPECT_DOUBLE_EQ(height, pictures[3]->frame().maxY() + 20);

    // Twelve pictures are given but eleven is the limit. Indexes 0-2, 3-5 and 6-8 fill three rows,
    // which leaves 9 and 10 for the fourth.
    cell->setData(replyRow(3, "9", 12));
    EXPECT_EQ(shownPictures(*cell), 11u);
    EXPECT_DOUBLE_EQ(pictures[10]->frame().minY(), pictures[9]->frame().minY());
    EXPECT_GT(pictures[9]->frame().minY(), pictures[6]->frame().minY())
        << "the eleventh is in the fourth row";

    cell->setData(replyRow(3, "9", 1));
    EXPECT_EQ(shownPictures(*cell), 1u) << "a reused row hides what it showed before";
}

TEST_F(ReplyRowTest, AReusedRowShowsOnlyItsOwnVideo) {
    auto cell = makeRow();
    // The two pictures have different heights, 20 and 40 pixels, so the height alone tells which
    // record's picture is showing.
    const std::string first = postsamples::servePicture(server, "/first.png", 40, 20);
    const std::string second = postsamples::servePicture(server, "/second.png", 20, 40);
    cell->setData(withVideo(replyRow(3, "9"), first));
    ASSERT_TRUE(cell->videoView());
    EXPECT_FALSE(cell->videoView()->isHidden());
    EXPECT_DOUBLE_EQ(cell->videoView()->frame().minY(), cell->contentLabel().frame().maxY() + 10);

    cell->setData(replyRow(4, "9"));
    // The view made for the first record is kept and merely hidden, so videoView() can still be
    // dereferenced here.
    EXPECT_TRUE(cell->videoView()->isHidden());

    cell->setData(withVideo(replyRow(5, "9"), second));
    EXPECT_FALSE(cell->videoView()->isHidden());
    // If the first record's image were still in place, this wait would end at once and the height
    // check would then fail with 20 instead of 40.
    settle([&] { return cell->videoView()->image() != nullptr; });
    EXPECT_EQ(cell->videoView()->image()->pixelSize().height, 40) << "the new record's picture";
}

TEST_F(ReplyRowTest, WhatAParentTypedShowsAsTyped) {
    auto cell = makeRow();
    core::Value record = replyRow(3, "9");
    // The tag and the ampersand must come out character for character, neither parsed as markup
    // nor turned into entities.
    record.set("content", "<b>收到</b> & 谢谢");
    cell->setData(record);
    EXPECT_EQ(cell->contentLabel().text(), "<b>收到</b> & 谢谢");
}

// Inherits shownPictures, which accepts this cell as well because classZoneTableViewCell is a kind
// of replayListTableViewCell.
class ClassSpaceRowTest : public ReplyRowTest {
  protected:
    std::shared_ptr<classZoneTableViewCell> makeCell(bool header) {
        auto cell =
            ui::View::create<classZoneTableViewCell>(ui::TableViewCellStyle::Default, header ? "" : "zone");
        cell->setIsHeader(header);
        return cell;
    }
    // Turns a reply record into a class-space post by dropping the floor and adding the counts as
    // strings. The id 6002 is the one the seen mark and the like request are checked against.
    static core::Value post(const std::string& content, int pictures) {
        core::Value record = replyRow(0, "9", pictures);
        record.remove("floor");
        record.set("id", "6002");
        record.set("content", content);
        record.set("assist", "14");
        record.set("reply", "2");
        record.set("status", "0");
        return record;
    }
};

TEST_F(ClassSpaceRowTest, AHeaderWithoutTextReportsItsHeightAtOnce) {
    auto cell = makeCell(true);
    std::vector<double> reported;
    cell->b = [&](double height) { reported.push_back(height); };
    // With no text to lay out, the height is already final, so the single report has been made by
    // the time setData returns and equals its result.
    const double height = cell->setData(post("", 2));
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_DOUBLE_EQ(reported[0], height);
    EXPECT_TRUE(cell->textView()->isHidden());
}

TEST_F(ClassSpaceRowTest, TheHeadersTextIsWhatTheParentTypedNotMarkup) {
    auto cell = makeCell(true);
    std::vector<double> reported;
    cell->b = [&](double height) { reported.push_back(height); };
    cell->setData(post("<b>植树节</b>\n<img src=x onerror=alert(1)>", 1));
    EXPECT_TRUE(reported.empty()) << "the height comes once the text is laid out";
    settle([&] { return !reported.empty(); });
    // plainText would have lost the tags if they had been parsed, so finding them whole shows that
    // they were treated as text.
    const std::string shown = cell->textView()->plainText();
    EXPECT_NE(shown.find("<b>植树节</b>"), std::string::npos) << shown;
    EXPECT_NE(shown.find("<img src=x onerror=alert(1)>"), std::string::npos);
    EXPECT_TRUE(cell->contentLabel().text().empty());
    EXPECT_DOUBLE_EQ(cell->likeButton().frame().minY(), cell->textView()->frame().maxY() + 5);
    // Layout may report more than once, so the last height counts: 10 points below the like
    // button, which itself sits 5 below the text.
    EXPECT_DOUBLE_EQ(reported.back(), cell->likeButton().frame().maxY() + 10);
}

TEST_F(ClassSpaceRowTest, AListRowShowsThreePicturesAndItsRedDotUntilOpened) {
    auto cell = makeCell(false);
    cell->isShowThreeNumbers = true;
    cell->setData(post("今天的课间操", 6));
    EXPECT_EQ(shownPictures(*cell), 3u);
    EXPECT_FALSE(cell->redPoint->isHidden());
    EXPECT_EQ(cell->likeButton().title(), "(14)");
    EXPECT_EQ(cell->replyButton().title(), "(2)");
    // Seen marks are kept by type and id. The same post is then set again so that setData looks
    // the mark up afresh.
    itemHadSeeManager::shared().itemHadSeen(core::Value("itemtypekongjian7"), core::Value("6002"));
    cell->setData(post("今天的课间操", 6));
    EXPECT_TRUE(cell->redPoint->isHidden());
}

TEST_F(ClassSpaceRowTest, TheThirdOfThreePicturesShownOpensTheViewerOnItWithAllSix) {
    auto cell = makeCell(false);
    core::Value record = post("春游", 0);
    core::Value images = core::Value::array();
    // Widths run from 30 to 35, so each picture can be recognised by its width alone.
    for (int i = 0; i < 6; ++i)
        images.append(core::Value::dictionary(
            {{"imagepath",
              postsamples::servePicture(server, "/p" + std::to_string(i) + ".png", 30 + i, 20)}}));
    record.set("images", images);
    cell->setData(record);
    window->addSubview(cell);
    cell->setFrame(ui::Rect(0, 80, 320, 300));
    tap(*cell->pictureViews()[2]);
    finishAnimations();
    XHImageViewer* shown = viewer();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->imgViews().size(), 6u);
    EXPECT_EQ(shown->pageIndex(), 2);
    // The whole pictures arrive in the viewer's own views, for the page shown and its
    // neighbours only; paging on brings the next and lets the ones left behind go.
    auto whole = [&](std::size_t i) {
        // Both sizes must match the served width: picture 2 has to be 32 wide at its source and as
        // decoded, which a shrunken copy would not be.
        const ui::ImagePtr& image = shown->imgViews()[i]->image();
        return image && image->sourcePixelSize().width == 30 + double(i) &&
               image->pixelSize().width == 30 + double(i);
    };
    settle([&] { return whole(1) && whole(2) && whole(3); });
    EXPECT_TRUE(whole(1) && whole(2) && whole(3));
    EXPECT_FALSE(whole(5));
    EXPECT_EQ(shown->wholePictureCount(), 3u);
    // Page 5 is the last and has one neighbour, page 4. That leaves two whole pictures instead of
    // three.
    shown->scrollView()->setContentOffset({5 * shown->scrollView()->frame().width(), 0});
    settle([&] { return whole(4) && whole(5); });
    EXPECT_TRUE(whole(4) && whole(5));
    EXPECT_FALSE(whole(1) || whole(2) || whole(3));
    EXPECT_EQ(shown->wholePictureCount(), 2u);
}

TEST_F(ClassSpaceRowTest, TheLikeChangesTheListsOwnRecord) {
    auto cell = makeCell(false);
    core::Value record = post("今天的课间操", 0);
    cell->setData(record);
    // The answer carries a status but no count, so the 15 expected below is the record's own 14
    // plus one.
    server.answer("assistclassspace",
                  testsupport::Reply::json(R"({"code":"200","message":"","status":"1"})"));
    window->addSubview(cell);
    cell->setFrame(ui::Rect(0, 100, 320, 120));
    tap(cell->likeButton());
    ASSERT_TRUE(settleRequests("assistclassspace", 1));
    EXPECT_EQ(requestsOf("assistclassspace")[0].field("spaceid"), "6002");
    // The test reads its own variable, so this holds only because the cell changes the very object
    // it was given and not a copy.
    EXPECT_EQ(record["assist"].str(), "15") << "the list shows the new count when it is shown again";
    EXPECT_EQ(record["status"].str(), "1");
    EXPECT_EQ(cell->likeButton().title(), "(15)");
}

}  // namespace
