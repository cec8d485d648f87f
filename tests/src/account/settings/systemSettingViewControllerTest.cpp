/*
 * Tests the settings screen row by row: what each shows, and what the switch, the cache row, the
 * web pages, the phone call and the feedback entry do. Rows are reached by section and row number
 * through the fixture's helpers, after openSettings has pushed the screen and waited for the cache
 * measurement. State that outlasts the screen, such as the stored "notion", the chat's push
 * options and the Caches folder, is prepared before the screen is opened and read back after the
 * taps. Clearing the cache starts another background measurement, so those tests wait again before
 * they read the size.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "SettingsFixture.h"
#include "platform/core/AppHome.h"
#include "platform/core/FileUtils.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/browsing/WebView.h"
#include "platform/ui/controllers/NavigationBar.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/Switch.h"
#include "src/account/feedbackViewController.h"
#include "src/common/controllers/ScreenRegistry.h"
#include "src/common/controllers/webViewController.h"
#include "src/common/help/BundleVersion.h"
#include "tests/src/common/views/ViewTestSupport.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using Accessory = ui::TableViewCellAccessoryType;

class SystemSettingTest : public SettingsFixture {
  protected:
    // The cast to a reference throws for a cell of another type, so a wrong row fails the test
    // instead of giving null.
    ui::Switch& reminderSwitch() { return dynamic_cast<SettingsRowCell&>(cellAt(0, 0)).reminderSwitch(); }
    ui::Label& sizeLabel() { return dynamic_cast<SettingsRowCell&>(cellAt(1, 0)).sizeLabel(); }
    std::string notion() const { return core::UserDefaults::standard().stringForKey("notion"); }
    // The Caches folder emptied, then holding these files (relative path, bytes).
    static void fillCaches(const std::vector<std::pair<std::string, std::size_t>>& files) {
        const std::string caches = core::AppHome::caches();
        std::error_code ec;
        // This overload reports an error through ec and does not throw.
        fs::remove_all(caches, ec);
        for (const auto& [name, bytes] : files) {
            const fs::path path = fs::path(caches) / name;
            // Makes nested folders such as images/thumbs, and also the Caches folder itself, which
            // was just removed.
            fs::create_directories(path.parent_path());
            // Only the number of bytes matters, so the content is one repeated letter.
            ASSERT_TRUE(core::files::writeAtomically(path.string(), std::string(bytes, 'x')));
        }
    }
    std::string barTitle() {
        auto* label = dynamic_cast<ui::Label*>(nav->navigationBar().titleView());
        // Empty also when the bar has no title view or one that is not a label.
        return label ? label->text() : "";
    }
};

// What one row should show. hasDetail only says whether a detail text is expected; the texts
// themselves are compared after the loop.
struct RowCase {
    long section, row;
    const char* title;
    bool hasDetail;
    Accessory accessory;
    bool showsSwitch, showsSize;
};

TEST_F(SystemSettingTest, RowsShowTheirTitlesDetailsAndAccessories) {
    openSettings();
    EXPECT_EQ(settings->getTitle(), "系统设置");
    ui::TableView& table = settings->table();
    ASSERT_EQ(table.numberOfSections(), 2);
    EXPECT_EQ(table.numberOfRowsInSection(0), 4);
    EXPECT_EQ(table.numberOfRowsInSection(1), 3);
    EXPECT_EQ(table.rectForHeaderInSection(1).height(), 18);

    const std::vector<RowCase> rows = {
        {0, 0, "消息提醒", false, Accessory::None, true, false},
        {0, 1, "关于我们", false, Accessory::DisclosureIndicator, false, false},
        {0, 2, "使用帮助", false, Accessory::DisclosureIndicator, false, false},
        {0, 3, "联系我们", true, Accessory::DisclosureIndicator, false, false},
        {1, 0, "清空缓存", false, Accessory::None, false, true},
        {1, 1, "意见反馈", false, Accessory::DisclosureIndicator, false, false},
        {1, 2, "当前版本", true, Accessory::None, false, false},
    };
    for (const RowCase& c : rows) {
        SCOPED_TRACE(c.title);
        auto& cell = dynamic_cast<SettingsRowCell&>(cellAt(c.section, c.row));
        EXPECT_EQ(table.rectForRow(ui::IndexPath::forRow(c.row, c.section)).height(), 46);
        EXPECT_EQ(cell.style(), ui::TableViewCellStyle::Value1);
        EXPECT_EQ(cell.textLabel()->text(), c.title);
        EXPECT_EQ(cell.accessoryType(), c.accessory);
        // Every cell has both the switch and the size label, so what tells the rows apart is which
        // of them is hidden.
        EXPECT_EQ(!cell.reminderSwitch().isHidden(), c.showsSwitch);
        EXPECT_EQ(!cell.sizeLabel().isHidden(), c.showsSize);
        if (!c.hasDetail) {
            EXPECT_EQ(cell.detailTextLabel()->text(), "");
        }
    }
    EXPECT_EQ(cellAt(0, 3).detailTextLabel()->text(), kServicePhone);
    EXPECT_EQ(cellAt(1, 2).detailTextLabel()->text(), bundleVersion());
    // Without this an empty version would match an empty label and pass the line above.
    EXPECT_FALSE(bundleVersion().empty());
    // The size depends on what lies in the Caches folder here, so only its form is checked.
    EXPECT_THAT(sizeLabel().text(), ::testing::MatchesRegex("[0-9]+\\.[0-9] M"));

    // A reload hands the cells out again in another order: no row keeps another's detail.
    table.reloadData();
    // The cells are handed out again during layout, so they are read only after it.
    window->layoutIfNeeded();
    EXPECT_EQ(cellAt(0, 1).detailTextLabel()->text(), "");
    EXPECT_EQ(cellAt(0, 3).detailTextLabel()->text(), kServicePhone);
    viewtest::renderToFile(*window, "settings");
}

TEST_F(SystemSettingTest, TheReminderSwitchStoresNotionAndSetsTheChatNoDisturbStatus) {
    // Every field set here must survive the switch. Had the screen sent fresh options instead of
    // changing the current ones, the hours and the nickname would be lost.
    chat::PushOptions custom;
    custom.noDisturbStatus = chat::PushOptions::Custom;
    custom.noDisturbStartHour = 21;
    custom.noDisturbEndHour = 8;
    custom.nickname = "芳芳";
    chat->asyncUpdatePushOptions(custom, {});

    openSettings();
    EXPECT_TRUE(reminderSwitch().isOn()) << "a fresh install reminds, and says so";
    EXPECT_EQ(chat->pushOptions(), custom) << "and has sent nothing";
    // The switch shows on although nothing is stored, and opening the screen does not write that
    // default down.
    EXPECT_TRUE(core::UserDefaults::standard().objectForKey("notion").isNull());

    struct Step {
        bool on;
        const char* stored;
        int status;
    };
    // The switch starts on, so three taps give off, on, off: "0", "1", "0" are stored and the
    // status goes 0, 2, 0. The last step leaves "0" behind for the new screen below.
    for (const Step& step : {Step{false, "0", 0}, Step{true, "1", 2}, Step{false, "0", 0}}) {
        tap(reminderSwitch());
        EXPECT_EQ(reminderSwitch().isOn(), step.on);
        EXPECT_EQ(notion(), step.stored);
        // Built from the original options each time, so a change left over from an earlier step
        // would show.
        chat::PushOptions expected = custom;
        expected.noDisturbStatus = step.status;
        EXPECT_EQ(chat->pushOptions(), expected) << "only the status changes";
    }

    // A screen made later starts from what is stored.
    nav->popViewController(false);
    openSettings();
    EXPECT_FALSE(reminderSwitch().isOn());
}

TEST_F(SystemSettingTest, TheCacheSizeShowsOnceMeasuredAndClearingEmptiesTheFolder) {
    // Together 1572864 bytes, which is 1.5 times 1048576. The second file lies two folders down,
    // so the measurement has to go into subfolders.
    fillCaches({{"a.bin", 1048576}, {"images/thumbs/b.bin", 524288}});
    // Made without openSettings, which would wait for the measurement and hide the time before it.
    auto screen = std::static_pointer_cast<systemSettingViewController>(
        ScreenRegistry::make("systemSettingViewController"));
    // Asking for the view loads it, and with that the measurement starts.
    screen->view();
    EXPECT_EQ(screen->cacheSizeText(), "") << "nothing until the measurement comes back";
    waitForCacheSize();
    EXPECT_EQ(screen->cacheSizeText(), "1.5 M");

    openSettings();
    EXPECT_EQ(sizeLabel().text(), "1.5 M");

    tapRow(1, 0);
    ASSERT_TRUE(checkedAlert("提示", "确实要删除缓存么", {"确定", "取消"}));
    pressAlertButton("取消");
    // Had cancelling started any background work, it would be finished before the checks.
    waitForCacheSize();
    EXPECT_TRUE(fs::exists(fs::path(core::AppHome::caches()) / "images/thumbs/b.bin"));
    EXPECT_EQ(sizeLabel().text(), "1.5 M");

    tapRow(1, 0);
    pressAlertButton("确定");
    EXPECT_FALSE(shownAlert());
    EXPECT_TRUE(fs::is_directory(core::AppHome::caches()));
    // Checked before the wait, so the folder has to be empty by the time the button press returns;
    // only the new size comes later.
    EXPECT_TRUE(fs::is_empty(core::AppHome::caches()));
    waitForCacheSize();
    window->layoutIfNeeded();
    EXPECT_EQ(settings->cacheSizeText(), "0.0 M");
    EXPECT_EQ(sizeLabel().text(), "0.0 M");
}

// The table reloads when the cache is cleared; the reminder row may then get a cell made while
// reminders were on. It shows what is stored, not what that cell once showed.
TEST_F(SystemSettingTest, AfterClearingTheCacheTheReminderSwitchStillShowsWhatIsStored) {
    // Stored before the screen opens, so that the reminder row's first cell is made with the
    // switch on.
    core::UserDefaults::standard().setObject(core::Value("1"), "notion");
    openSettings();
    ASSERT_TRUE(reminderSwitch().isOn());
    tap(reminderSwitch());
    ASSERT_EQ(notion(), "0");

    // Each clearing reloads the table and may give the row another of the used cells, so a second
    // round catches a stale one that the first happened to miss.
    for (int round = 0; round < 2; ++round) {
        tapRow(1, 0);
        pressAlertButton("确定");
        waitForCacheSize();
        window->layoutIfNeeded();
        EXPECT_FALSE(reminderSwitch().isOn()) << "round " << round;
    }
}

TEST_F(SystemSettingTest, TheVersionRowDoesNothingWhenTapped) {
    openSettings();
    tapRow(1, 2);
    EXPECT_EQ(nav->viewControllers().size(), 2u);
    EXPECT_FALSE(shownAlert());
    EXPECT_TRUE(opened.empty());
    EXPECT_FALSE(settings->table().indexPathForSelectedRow()) << "the row is deselected";
}

struct PageCase {
    long row;
    const char* path;
    const char* title;
};

// Runs once for each row that opens a page, with the path asked for and the title expected in the
// bar.
class SettingsPageTest : public SystemSettingTest, public ::testing::WithParamInterface<PageCase> {};

TEST_P(SettingsPageTest, OpensTheServersPageInTheBrowserAndBackReturns) {
    const PageCase& c = GetParam();
    // The sample server's own pages.
    for (const char* name : {"about.html", "help.html"}) {
        auto page = core::files::readAll(core::Resources::path(std::string("sample-data/html/") + name));
        // A missing sample file stops the test here with its name, instead of showing up later as
        // a page that does not load.
        ASSERT_TRUE(page) << name;
        server.answerPath(std::string("/talvo/html/") + name,
                          testsupport::Reply::raw(*page, "text/html; charset=utf-8"));
    }
    openSettings();
    tapRow(0, c.row);
    ASSERT_EQ(nav->viewControllers().size(), 3u);
    auto* browser = dynamic_cast<webViewController*>(nav->topViewController());
    ASSERT_NE(browser, nullptr);
    EXPECT_TRUE(browser->hidesBottomBarWhenPushed());
    // The server's port is known only at run time, so the address is put together here.
    EXPECT_EQ(browser->address(), "http://127.0.0.1:" + std::to_string(server.port()) + c.path);

    // The page needs the event loop for its request and may need the manual clock as well; settle
    // moves both.
    ASSERT_TRUE(settle([&] { return !browser->webView()->isLoading(); }));
    EXPECT_EQ(server.lastRequest().path, c.path);
    EXPECT_EQ(barTitle(), c.title);
    EXPECT_FALSE(browser->showsFailure());
    viewtest::renderToFile(*window, std::string("settings_page_") + (c.row == 1 ? "about" : "help"));

    ui::View* back = nav->navigationBar().leftView();
    ASSERT_NE(back, nullptr);
    // Going back uses the bar's own button rather than popping the stack, so the button is tested
    // too.
    tap(*back);
    finishAnimations();
    EXPECT_EQ(nav->topViewController(), settings.get());
}

INSTANTIATE_TEST_SUITE_P(Pages, SettingsPageTest,
                         ::testing::Values(PageCase{1, "/talvo/html/about.html", "关于我们"},
                                           PageCase{2, "/talvo/html/help.html", "使用帮助"}),
                         [](const auto& info) {
                             // Test names allow only ASCII letters, digits and underscores, so the
                             // Chinese titles cannot serve here.
                             return std::string(info.param.row == 1 ? "About" : "Help");
                         });

TEST_F(SystemSettingTest, ContactUsAsksThenDialsTheConfiguredNumber) {
    openSettings();
    tapRow(0, 3);
    ASSERT_TRUE(checkedAlert("提示", "确定要拨打我们的客服电话吗?", {"确定", "取消"}));
    pressAlertButton("取消");
    // The number is handed over only after the user agrees.
    EXPECT_TRUE(opened.empty());

    tapRow(0, 3);
    pressAlertButton("确定");
    // Comparing the whole list also shows that the cancelled first try left nothing in it.
    EXPECT_EQ(opened, std::vector<std::string>{std::string("tel://") + kServicePhone});
    EXPECT_FALSE(shownAlert());

    // Nothing on this computer dials: the user is told the number instead.
    openerTakes = false;
    // The opener now refuses, so after the question is confirmed a second alert has to follow.
    tapRow(0, 3);
    pressAlertButton("确定");
    auto alert = shownAlert();
    ASSERT_TRUE(alert);
    // Parts of the message are enough: the number to dial by hand and the reason.
    EXPECT_THAT(alert->message(), HasSubstr(kServicePhone));
    EXPECT_THAT(alert->message(), HasSubstr("无法拨打电话"));
    pressAlertButton("确定");
    EXPECT_FALSE(shownAlert());
    // One entry from the call that was taken and one from the refused call, which the opener
    // records before it answers.
    EXPECT_EQ(opened.size(), 2u);
}

TEST_F(SystemSettingTest, FeedbackOpensTheFeedbackScreen) {
    openSettings();
    tapRow(1, 1);
    // Checked before the top screen is read, as with fewer the settings themselves would be on
    // top.
    ASSERT_EQ(nav->viewControllers().size(), 3u);
    EXPECT_EQ(nav->topViewController()->className(), "feedbackViewController");
    EXPECT_TRUE(nav->topViewController()->hidesBottomBarWhenPushed());
}

}  // namespace
