/*
 * Tests the notice composer's publishing range, from the user type that decides which choices are
 * offered to the fields that reach the server. A range is text made of comma-separated entries,
 * each an id followed by role codes, as in "31|1,32|1". The screen tests sign in, load a scripted
 * tree of places, tap row or header buttons and read "netarg" from the rows or the sent request.
 * The last tests check the functions that add, remove and find a role in such text, without a
 * screen.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ComposerFixture.h"
#include "platform/ui/overlays/ProgressHUD.h"
#include "src/common/controllers/userInfoManager.h"
#include "src/posts/composer/PublishRange.h"
#include "src/posts/composer/newGonggaoViewController.h"
#include "src/posts/composer/selectAreaTableViewCell.h"
#include "src/posts/detail/gonggaoDetailViewController.h"
#include "tests/src/common/views/ViewTestSupport.h"

namespace {

using postsamples::created;
using postsamples::okWith;
using ::testing::ElementsAre;

// A place without children gets no "childlist" key at all, rather than one holding null.
core::Value place(const std::string& id, const std::string& name, core::Value children = {}) {
    core::Value row = core::Value::dictionary({{"id", id}, {"name", name}});
    if (!children.isNull()) row.set("childlist", children);
    return row;
}

class NoticeComposerTest : public ComposerFixture {
  protected:
    // Signs in as a user of that type and opens the composer on category "3" with that range.
    std::shared_ptr<newGonggaoViewController> openAs(const std::string& usertype, const core::Value& places) {
        // The order matters: the user is signed in and the places are scripted before the composer
        // is made and pushed, because it picks its range by user type and requests the places
        // itself. A user without a range has no range line, and waiting for the request would then
        // be pointless.
        core::Value user = postsamples::parent();
        user.set("usertype", usertype);
        user.set("noticeid", "9");
        userInfoManager::shared().logIn(user);
        server.answer("getnoticearealist", okWith("parentlist", places));
        auto composer = ui::ViewController::create<newGonggaoViewController>();
        composer->type = "3";
        composer->ID = "3";
        composer->refrshTag = opener->refrshTag;
        push(composer);
        if (composer->rangeLine()) settleRequests("getnoticearealist", 1);
        window->layoutIfNeeded();
        return composer;
    }
    void showRange(newGonggaoViewController& composer) {
        tap(*composer.rangeLine());
        window->layoutIfNeeded();
    }
    // The row's cell as it shows now (a layout reloads the rows), scrolled into the form's view.
    selectAreaTableViewCell& row(newGonggaoViewController& composer, long index) {
        window->layoutIfNeeded();
        auto& cell = static_cast<selectAreaTableViewCell&>(tableCell(composer.rangeTable(), 0, index));
        composer.form().scrollRectToVisible(cell.convertRect(cell.bounds(), &composer.form()), false);
        return cell;
    }
    void fill(newGonggaoViewController& composer, const std::string& title) {
        composer.titleField()->setText(title);
        composer.contentView().setText("<p>请报名</p>");
    }
    // Becomes three flat rows: the grade at 0 and its classes "31" and "32" at 1 and 2. The
    // indexes in the tests follow from this.
    static core::Value grades() {
        return core::Value::array({place(
            "g3", "三年级", core::Value::array({place("31", "三年级一班"), place("32", "三年级二班")}))});
    }
};

TEST_F(NoticeComposerTest, AnAdministratorsParentsForAllClassesGoUnderClass) {
    auto composer = openAs("3", grades());
    ASSERT_NE(composer->rangeLine(), nullptr);
    ASSERT_EQ(requestsOf("getnoticearealist").size(), 1u);
    EXPECT_EQ(requestsOf("getnoticearealist").at(0).field("type"), "3");
    ASSERT_EQ(composer->rangeRows().size(), 3u);
    EXPECT_EQ(composer->rangeRows().at(1)["pid"].str(), "g3");
    showRange(*composer);
    ASSERT_EQ(composer->headerButtons().size(), 3u);
    EXPECT_EQ(composer->headerButtons()[1]->title(), " 家长");
    EXPECT_TRUE(row(*composer, 0).buttons()[0]->isHidden()) << "a grade offers no buttons of its own";
    EXPECT_EQ(row(*composer, 1).nameLabel()->text(), "    三年级一班");
    viewtest::renderToFile(*window, "notice-composer-range");

    // The parents' header button gives code 1 to both classes at once. Their entries are joined
    // with a comma in the request.
    tap(*composer->headerButtons()[1]);
    EXPECT_EQ(composer->rangeRows().at(1)["netarg"].str(), "31|1");
    EXPECT_EQ(composer->rangeRows().at(2)["netarg"].str(), "32|1");

    server.answer("addnotice", created("5400"));
    fill(*composer, "运动会报名");
    sendAndSettle(*composer);
    const auto sent = requestsOf("addnotice").at(0);
    EXPECT_EQ(sent.field("class"), "31|1,32|1");
    EXPECT_EQ(sent.field("grade"), "");
    // The empty value above would also fit a field sent empty, so the names are checked to show
    // that "grade" is absent.
    EXPECT_THAT(sent.fieldNames(), ::testing::Not(::testing::Contains("grade")));
    EXPECT_EQ(sent.field("type"), "3");
    EXPECT_EQ(sent.field("noticeid"), "3");
    EXPECT_EQ(sent.field("title"), "运动会报名");
}

TEST_F(NoticeComposerTest, AllAndBackAgainAsAdministrator) {
    auto composer = openAs("3", grades());
    showRange(*composer);
    // Button 0 stands for both roles: it writes one entry per role, "31|1,31|2", and marks the two
    // role buttons as selected. A second tap empties the rows and clears the marks.
    tap(*composer->headerButtons()[0]);
    EXPECT_EQ(composer->rangeRows().at(1)["netarg"].str(), "31|1,31|2");
    EXPECT_TRUE(composer->headerButtons()[1]->isSelected());
    EXPECT_TRUE(composer->headerButtons()[2]->isSelected());
    tap(*composer->headerButtons()[0]);
    for (const auto& r : composer->rangeRows().items()) EXPECT_EQ(r["netarg"].str(), "");
    EXPECT_FALSE(composer->headerButtons()[1]->isSelected());
}

TEST_F(NoticeComposerTest, ARowsOwnButtonsAndTheHeaderKeepItsEntriesWellFormed) {
    core::Value areas =
        core::Value::array({place("a1", "城东区", core::Value::array({place("s1", "阳光实验小学")}))});
    // For this user type the composer replaces the "3" set by openAs with the user's own noticeid,
    // "9".
    auto composer = openAs("5", areas);
    EXPECT_EQ(composer->ID, "9") << "the area's own category";
    showRange(*composer);
    // Each layout reloads the rows: the school's row is looked up again for each tap.
    tap(*row(*composer, 1).buttons()[0]);
    // A row's own buttons gather their codes in one entry, "s1|1|2", where the header writes two.
    // Both forms have to be understood when a role is taken out.
    tap(*row(*composer, 1).buttons()[1]);
    EXPECT_EQ(composer->rangeRows().at(1)["netarg"].str(), "s1|1|2");
    EXPECT_TRUE(composer->headerButtons()[1]->isSelected()) << "every school has parents now";
    // Taking the parents back through the header leaves a well-formed entry.
    tap(*composer->headerButtons()[1]);
    EXPECT_EQ(composer->rangeRows().at(1)["netarg"].str(), "s1|2");
}

TEST_F(NoticeComposerTest, ATeachersTwoClassesAndTheTitleLimit) {
    auto composer = openAs("2", core::Value::array({place("101", "三年级二班"), place("102", "五年级一班")}));
    showRange(*composer);
    // A teacher picks whole classes, so there are no role buttons in the header, and each chosen
    // class is sent with code 0.
    EXPECT_TRUE(composer->headerButtons().empty());
    EXPECT_EQ(row(*composer, 0).buttons()[0]->title(), "   三年级二班");
    tap(*row(*composer, 0).buttons()[0]);
    tap(*row(*composer, 1).buttons()[0]);
    window->layoutIfNeeded();
    EXPECT_TRUE(row(*composer, 0).buttons()[0]->isSelected()) << "a reload keeps the choice";

    // 51 characters is the first length refused and 50 the last accepted. The classes chosen
    // before the refusal must still be there for the second send.
    fill(*composer, std::string(51, 'x'));
    tapSend(*composer);
    expectErrorShownFor("话题标题限制50字以内", 1.0);
    expectNothingSent("addnotice");

    server.answer("addnotice", created("5401"));
    fill(*composer, std::string(50, 'x'));
    sendAndSettle(*composer);
    EXPECT_EQ(requestsOf("addnotice").at(0).field("class"), "101|0,102|0");
}

TEST_F(NoticeComposerTest, AParentHasNoRangeAndPublishesNothing) {
    auto composer = openAs("1", core::Value::array());
    EXPECT_EQ(composer->rangeLine(), nullptr);
    // Title and content are filled in, so the missing range is the one thing left to refuse.
    fill(*composer, "标题");
    tapSend(*composer);
    expectErrorShownFor("请选择公告发布范围", 1.0);
    expectNothingSent("addnotice");
}

TEST_F(NoticeComposerTest, TheDetailScreenTurnsToTheNewNoticeOnlyOnceItsPhotosAreStored) {
    auto detail = ui::ViewController::create<gonggaoDetailViewController>();
    detail->ID = "5301";
    // The detail screen lies between the opener and the composer, where a published notice changes
    // the ID it shows.
    nav->pushViewController(detail, false);
    auto composer = openAs("2", core::Value::array({place("101", "三年级二班")}));
    showRange(*composer);
    tap(*row(*composer, 0).buttons()[0]);
    fill(*composer, "春游通知");
    addPhotos(*composer, 1);

    server.answer("addnotice", created("5402"));
    server.answer("upfilelist", testsupport::Reply::json(R"({"code":"500","message":""})"));
    sendAndSettle(*composer);
    EXPECT_EQ(requestsOf("deletenotice").at(0).field("noticeid"), "5402");
    EXPECT_EQ(detail->ID, "5301") << "the failed notice is not shown";
    EXPECT_TRUE(isOnTop(*composer));

    // The same composer sends again with what it kept. The detail screen moves from "5301" to
    // "5403" and never to "5402", whose upload failed.
    server.answer("addnotice", created("5403"));
    server.answer("upfilelist", testsupport::Reply::json(R"({"code":"200","message":""})"));
    sendAndSettle(*composer);
    EXPECT_EQ(detail->ID, "5403");
    EXPECT_EQ(opener->refrshTag.str(), "1");
    EXPECT_EQ(progressSuccess(), "发表成功");
}

// The code is to be taken out of the range for that id, and `without` is the text that must
// remain.
struct RangeCase {
    const char* range;
    const char* id;
    char code;
    const char* without;
};

class PublishRangeTest : public ::testing::TestWithParam<RangeCase> {};

TEST_P(PublishRangeTest, TakingARoleOutKeepsEveryEntryWellFormed) {
    EXPECT_EQ(PublishRange::withoutRole(GetParam().range, GetParam().id, GetParam().code),
              GetParam().without);
}

// Removing the last code removes its entry together with the comma, so "31|2,31|1" without 1 is
// "31|2". From a combined entry just the code goes: "31|1|2" becomes "31|2". A code that is not
// there, or an empty range, changes nothing.
INSTANTIATE_TEST_SUITE_P(
    Ranges, PublishRangeTest,
    ::testing::Values(RangeCase{"31|1", "31", '1', ""}, RangeCase{"31|1,31|2", "31", '1', "31|2"},
                      RangeCase{"31|2,31|1", "31", '1', "31|2"}, RangeCase{"31|1|2", "31", '1', "31|2"},
                      RangeCase{"31|0", "31", '0', ""}, RangeCase{"31|2", "31", '1', "31|2"},
                      RangeCase{"", "31", '1', ""}));

TEST(PublishRangeAddTest, ARoleIsAddedOnce) {
    EXPECT_EQ(PublishRange::withRole("", "31", '1'), "31|1");
    // A new role is added as an entry of its own, not merged into the existing one. If the code is
    // already present, even inside a combined entry, the range stays as it is.
    EXPECT_EQ(PublishRange::withRole("31|2", "31", '1'), "31|2,31|1");
    EXPECT_EQ(PublishRange::withRole("31|1|2", "31", '1'), "31|1|2");
    EXPECT_TRUE(PublishRange::hasRole("31|2|3", '3'));
    // The id "31" contains the digit 1, so a plain search for the character would wrongly find the
    // role.
    EXPECT_FALSE(PublishRange::hasRole("31|2", '1'));
}

}  // namespace
