/*
 * Drives the me tab through its table, header and footer button, and checks where each leads for a
 * given user. The user state is set before open() when the entries depend on it, because the tab
 * settles them when it loads; the header and the footer follow later changes on viewWillAppear. A
 * tap then ends in a pushed screen, the presented sign-in or an alert, which the tests read from
 * the navigation controller. Logging out is followed through the user record, the server request,
 * the notification and the chat client.
 */
#include <gtest/gtest.h>

#include "ProfileFixture.h"
#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/overlays/AlertView.h"
#include "src/account/AccountLoginViewController.h"
#include "src/account/editMyInfoViewController.h"
#include "src/account/myviewController.h"
#include "src/common/controllers/baseAppDelegate.h"
#include "src/common/controllers/userInfoManager.h"
#include "src/common/teachcommon/viewcontrollers/class/albums/albumListViewController.h"
#include "tests/src/common/views/ViewTestSupport.h"
#include "tests/support/EventLoop.h"

namespace {

class MeTabTest : public ProfileFixture {
  protected:
    void SetUp() override {
        ProfileFixture::SetUp();
        // The sink keeps a pointer to this fixture, so TearDown takes it out again before the
        // fixture is gone.
        core::setLogSink([this](const std::string& line) { logLines.push_back(line); });
    }
    void TearDown() override {
        core::setLogSink({});
        // The class ID lives in the shared app delegate and would otherwise carry over into the
        // next test.
        baseAppDelegate::shared().setClassID("");
        ProfileFixture::TearDown();
    }

    // Call logIn() first if the entries should be those of a signed-in user.
    void open() {
        me = ui::ViewController::create<myviewController>();
        nav = showInNavigation(me);
    }
    static core::Value recordOfType(const char* usertype) {
        core::Value record = parentRecord();
        record.set("usertype", usertype);
        return record;
    }
    // The entries as shown: per section, the titles.
    std::vector<std::vector<std::string>> shownTitles() {
        std::vector<std::vector<std::string>> sections;
        ui::TableView& table = me->table();
        for (long s = 0; s < table.numberOfSections(); ++s) {
            // A section without rows still adds its empty list, which is the {} in the middle of
            // the expected titles.
            sections.emplace_back();
            for (long r = 0; r < table.numberOfRowsInSection(s); ++r) {
                auto cell = table.cellForRow(ui::IndexPath::forRow(r, s));
                // A row that has no cell keeps its place under a marker, so the lists differ at
                // that row and not in their length.
                sections.back().push_back(cell ? cell->textLabel()->text() : "<not shown>");
            }
        }
        return sections;
    }
    // Finds a row by its title, so tests need not know its position. A missing title is recorded
    // as a failure and a blank cell comes back, which lets the caller go on without a null check.
    ui::TableViewCell& cellOf(const std::string& title) {
        ui::TableView& table = me->table();
        for (long s = 0; s < table.numberOfSections(); ++s)
            for (long r = 0; r < table.numberOfRowsInSection(s); ++r) {
                auto cell = table.cellForRow(ui::IndexPath::forRow(r, s));
                if (cell && cell->textLabel()->text() == title) return *cell;
            }
        ADD_FAILURE() << "no row " << title;
        // Static, because the reference returned has to outlive this call.
        static auto none = ui::View::create<ui::TableViewCell>();
        return *none;
    }
    void tapRow(const std::string& title) {
        tap(cellOf(title));
        // The push or presentation a tap starts is finished here, so callers can look at the stack
        // at once.
        finishAnimations();
    }
    AccountLoginViewController* presentedLogin() { return loginPresentedBy(*nav); }
    void closeLogin() {
        nav->dismissViewController(false);
        finishAnimations();
    }
    // Signs the chat client in, as the sign-in screen does, with a device token bound.
    void signInToChat() {
        // A failing ASSERT leaves only this helper; the test that called it goes on.
        ASSERT_FALSE(chat->registerApp("school#parents", "pstore", {}));
        chat->registerDeviceToken("device-token");
        logInChat("zel7", "secret");
    }

    std::shared_ptr<myviewController> me;
    std::shared_ptr<ui::NavigationController> nav;
    std::vector<std::string> logLines;
};

using Titles = std::vector<std::vector<std::string>>;

struct RowsCase {
    const char* name;
    const char* usertype;  // nullptr: nobody signed in
    Titles titles;
};

class RowsTest : public MeTabTest, public ::testing::WithParamInterface<RowsCase> {};

TEST_P(RowsTest, EntriesFollowTheUserType) {
    const RowsCase& c = GetParam();
    if (c.usertype) logIn(recordOfType(c.usertype));
    open();
    EXPECT_EQ(me->getTitle(), "我的");
    EXPECT_EQ(shownTitles(), c.titles);
}

// Types 4 and 5 keep only the last section. Of the others only the parent's album has its own
// title, and somebody signed out gets the teacher's list.
INSTANTIATE_TEST_SUITE_P(
    Users, RowsTest,
    ::testing::Values(
        RowsCase{"parent", "1", Titles{{"时光相册", "审批"}, {}, {"系统设置", "修改密码"}}},
        RowsCase{"teacher", "2", Titles{{"我的相册", "审批"}, {}, {"系统设置", "修改密码"}}},
        RowsCase{"headTeacher", "3", Titles{{"我的相册", "审批"}, {}, {"系统设置", "修改密码"}}},
        RowsCase{"educationOffice", "4", Titles{{"系统设置", "修改密码"}}},
        RowsCase{"educationBureau", "5", Titles{{"系统设置", "修改密码"}}},
        RowsCase{"signedOut", nullptr, Titles{{"我的相册", "审批"}, {}, {"系统设置", "修改密码"}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MeTabTest, EachEntryNamesItsIconAndItsScreen) {
    logIn();
    open();
    const core::Value entries = me->entries();
    struct Entry {
        const char* image;
        const char* title;
        const char* screen;
    };
    const Entry expected[] = {{"me_time", "时光相册", "albumListViewController"},
                              {"me_shenpi", "审批", "shenPiMainViewController"},
                              {"me_setting", "系统设置", "systemSettingViewController"},
                              {"me_modifypassword", "修改密码", "verifyTypeSelectViewController"}};
    // Section 1 is the empty one, so the four entries come from sections 0 and 2.
    const core::Value flat = core::Value::array(
        {entries.at(0).at(0), entries.at(0).at(1), entries.at(2).at(0), entries.at(2).at(1)});
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(expected[i].title);
        EXPECT_EQ(flat.at(i)["imageName"].str(), expected[i].image);
        EXPECT_EQ(flat.at(i)["imageTitle"].str(), expected[i].title);
        EXPECT_EQ(flat.at(i)["jumpViewController"].str(), expected[i].screen);
        EXPECT_EQ(flat.at(i)["otherInfo"].str(), "");
        // Looking the cell up by title also ties each stored entry to the row that shows it.
        ui::TableViewCell& cell = cellOf(expected[i].title);
        EXPECT_EQ(cell.imageView()->automationImageName(), expected[i].image);
        EXPECT_EQ(cell.accessoryType(), ui::TableViewCellAccessoryType::DisclosureIndicator);
        EXPECT_EQ(cell.reuseIdentifier(), "myviewController");
    }
}

TEST_F(MeTabTest, TheEntriesStayAsTheyWereWhenTheScreenLoaded) {
    open();
    // Signing in only after the load is the point: a parent's list made now would start with
    // "时光相册", so the signed-out title below shows that the list was not made again.
    logIn();
    // This is what brings the new name into the header; the entries pass through it unchanged.
    me->viewWillAppear(false);
    me->table().reloadData();
    EXPECT_EQ(shownTitles()[0][0], "我的相册");
    EXPECT_EQ(me->header().nameLabel().text(), "王芳");
}

TEST_F(MeTabTest, SignedOutEveryEntryAndTheHeaderAskForTheSignIn) {
    open();
    for (const char* title : {"我的相册", "审批", "系统设置", "修改密码"}) {
        SCOPED_TRACE(title);
        tapRow(title);
        EXPECT_TRUE(presentedLogin());
        // The sign-in is presented over the tab and no screen is pushed beneath it.
        EXPECT_EQ(nav->viewControllers().size(), 1u);
        ASSERT_TRUE(presentedLogin());
        // The cast picks the delegate part of the object, whose address may differ from that of
        // the whole controller.
        EXPECT_EQ(presentedLogin()->delegate().get(), static_cast<PRO_LoginDelegate*>(me.get()));
        // An open sign-in would cover the table and take the next title's tap.
        closeLogin();
    }
    tap(me->header());
    finishAnimations();
    EXPECT_TRUE(presentedLogin());
    EXPECT_EQ(nav->viewControllers().size(), 1u);
}

struct AlbumCase {
    const char* name;
    const char* classID;
};

class AlbumEntryTest : public MeTabTest, public ::testing::WithParamInterface<AlbumCase> {};

// With no class chosen the album list still opens, with an empty ID, rather than the tap being
// ignored.
TEST_P(AlbumEntryTest, OpensTheTimeAlbumsOfTheCurrentClass) {
    logIn();
    baseAppDelegate::shared().setClassID(GetParam().classID);
    open();
    tapRow("时光相册");
    // The cast gives null for any other screen, including the tab itself if nothing was pushed.
    auto* album = dynamic_cast<albumListViewController*>(nav->topViewController());
    ASSERT_TRUE(album);
    EXPECT_TRUE(album->isTimeAlbumList);
    EXPECT_EQ(album->ID, GetParam().classID);
    EXPECT_TRUE(album->hidesBottomBarWhenPushed());
    EXPECT_EQ(album->getTitle(), "时光相册");
}

INSTANTIATE_TEST_SUITE_P(Classes, AlbumEntryTest,
                         ::testing::Values(AlbumCase{"withClass", "12"}, AlbumCase{"withoutClass", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MeTabTest, SignedInTheEntriesOpenTheScreensTheyName) {
    logIn();
    open();
    for (const char* title : {"审批", "系统设置"}) {
        SCOPED_TRACE(title);
        tapRow(title);
        // Two means the tab and the new screen; going on with one would pop nothing and confuse
        // the next round.
        ASSERT_EQ(nav->viewControllers().size(), 2u);
        // Wrapping one side in a std::string compares the characters and not the two pointers.
        EXPECT_EQ(nav->topViewController()->className(),
                  title == std::string("审批") ? "shenPiMainViewController" : "systemSettingViewController");
        EXPECT_TRUE(nav->topViewController()->hidesBottomBarWhenPushed());
        // A screen that loads covers the window with the busy overlay until its reply.
        ASSERT_TRUE(waitForReply());
        // Back to the tab without an animation, so that the next title can be tapped.
        nav->popViewController(false);
        finishAnimations();
    }
    EXPECT_FALSE(presentedLogin());
}

TEST_F(MeTabTest, AnEntryWhoseScreenNobodyRegisteredDoesNothing) {
    logIn();
    open();
    tapRow("修改密码");
    EXPECT_EQ(nav->viewControllers().size(), 1u);
    EXPECT_FALSE(presentedLogin());
    bool logged = false;
    for (const auto& line : logLines)
        logged |= line.find("verifyTypeSelectViewController") != std::string::npos;
    // The logged name shows that the tap did reach the entry; without it a tap that missed the row
    // would pass the checks above too.
    EXPECT_TRUE(logged);
}

TEST_F(MeTabTest, SignedInTheHeaderOpensTheProfileEditor) {
    logIn();
    // The editor has to open even though this request is answered with an error code.
    server.answer("getuserinfo", testsupport::Reply::json(R"({"code":"500","message":"忙"})"));
    open();
    tap(me->header());
    finishAnimations();
    auto* editor = dynamic_cast<editMyInfoViewController*>(nav->topViewController());
    ASSERT_TRUE(editor);
    EXPECT_TRUE(editor->hidesBottomBarWhenPushed());
}

TEST_F(MeTabTest, TheFooterHoldsTheLogOutButtonOnlyWhileSignedIn) {
    open();
    EXPECT_FALSE(me->logoutButton());
    EXPECT_EQ(me->table().tableFooterView()->frame().height(), 20);
    EXPECT_EQ(me->header().nameLabel().text(), "您还未登录");

    logIn();
    // The tab was opened signed out, so the button has to be made on this later appearance.
    me->viewWillAppear(false);
    ASSERT_TRUE(me->logoutButton());
    EXPECT_EQ(me->logoutButton()->title(), "退出登录");
    // Margins of 18 on both sides leave a width of 284. The button reaches from 30 to 70, with
    // another 30 below it in the footer of 100.
    EXPECT_EQ(me->logoutButton()->frame(), ui::Rect(18, 30, 320 - 36, 40));
    EXPECT_EQ(me->table().tableFooterView()->frame().height(), 100);
    EXPECT_EQ(me->header().nameLabel().text(), "王芳");
}

TEST_F(MeTabTest, CancellingTheLogOutChangesNothing) {
    logIn();
    signInToChat();
    open();
    tap(*me->logoutButton());
    auto alert = checkedAlert("提示", "确定要退出么？", {"确定", "取消"});
    ASSERT_TRUE(alert);
    // Buttons count from 0 in the order checked above, so 1 is "取消".
    alert->pressButton(1);
    finishAnimations();

    expectNothingSent("userlogout");
    EXPECT_TRUE(userInfoManager::shared().isLogin());
    EXPECT_TRUE(chat->isLoggedIn());
    EXPECT_TRUE(me->logoutButton());
    EXPECT_EQ(me->header().nameLabel().text(), "王芳");
}

TEST_F(MeTabTest, ConfirmingTheLogOutForgetsTheUserEverywhere) {
    logIn();
    signInToChat();
    open();
    int logoutPosts = 0;
    // Noted inside the observer, because after the tap the record is gone in either order and only
    // the moment of posting tells which came first.
    bool recordGoneWhenPosted = false;
    auto observation =
        core::NotificationCenter::defaultCenter().addObserver("logout", [&](const core::Notification& n) {
            ++logoutPosts;
            recordGoneWhenPosted = !userInfoManager::shared().isLogin() && n.object.isNull();
        });

    tap(*me->logoutButton());
    ASSERT_TRUE(shownAlert());
    shownAlert()->pressButton(0);
    finishAnimations();

    // Checked before any waiting: the user is forgotten locally without the server having to
    // answer.
    EXPECT_FALSE(userInfoManager::shared().isLogin());
    EXPECT_EQ(logoutPosts, 1);
    EXPECT_TRUE(recordGoneWhenPosted);
    ASSERT_TRUE(testsupport::waitUntil([&] { return !requestsOf("userlogout").empty(); }));
    // The request still carries the user's id although the record is already gone, so the id has
    // to be taken before the record is dropped.
    EXPECT_EQ(requestsOf("userlogout")[0].field("userid"), "7");
    // The chat account is logged off and the device no longer gets its pushes.
    EXPECT_FALSE(chat->isLoggedIn());
    EXPECT_TRUE(chat->lastLogoffUnboundDeviceToken());
    EXPECT_EQ(chat->deviceToken(), "");

    // Here the footer and header change without a viewWillAppear, as the tab stays on screen
    // throughout.
    EXPECT_FALSE(me->logoutButton());
    EXPECT_EQ(me->table().tableFooterView()->frame().height(), 20);
    EXPECT_EQ(me->header().nameLabel().text(), "您还未登录");
    EXPECT_TRUE(me->header().idLabel().isHidden());
    EXPECT_EQ(nav->topViewController(), me.get());
}

TEST_F(MeTabTest, Renders) {
    open();
    renderSound("me_tab_signed_out");
    logIn();
    // The same screen is drawn again, so the second picture also shows the footer growing and the
    // header changing in place.
    me->viewWillAppear(false);
    renderSound("me_tab_signed_in");
}

}  // namespace
