/*
 * Builds the world the class tab's tests run in: a signed-in parent, scripted server replies and
 * the tab on screen. Rows go into a page, a page into a feed reply, and the reply waits at the
 * server until the tab asks for it. A test calls signIn before openClassTab, because the tab
 * decides by the user record what to show.
 */
#include "ClassHomeFixture.h"

#include "platform/core/Json.h"
#include "platform/ui/lists/RefreshFooter.h"
#include "src/common/controllers/userInfoManager.h"

void ClassHomeFixture::SetUp() {
    ScreenFixture::SetUp();
    standIn({"gonggaoDetailViewController", "gonggaoMainListViewController", "albumListViewController"});
}

void ClassHomeFixture::TearDown() {
    // Both controllers are let go before the base tear-down, so the fixture holds no screen while
    // the base takes its own parts down.
    closeOverlays();
    nav.reset();
    tab.reset();
    ScreenFixture::TearDown();
}

void ClassHomeFixture::signIn(const std::string& joinclass, const std::string& mobile) {
    // Only joinclass "1" comes with a class id; "0" or "2" leaves it empty.
    userInfoManager::shared().logIn(core::Value::dictionary({{"userid", "1001"},
                                                             {"usertype", "1"},
                                                             {"name", "王小明家长"},
                                                             {"mobile", mobile},
                                                             {"classid", joinclass == "1" ? "101" : ""},
                                                             {"joinclass", joinclass}}));
}

core::Value ClassHomeFixture::row(int id, const std::string& type) {
    const std::string text = std::to_string(id);
    return core::Value::dictionary(
        {{"id", text},
         {"noticeid", "3"},
         {"title", "第" + text + "条：家长开放日"},
         {"datetime", "04-10 08:30"},
         {"username", "刘老师"},
         {"content", "各位家长：本学期的家长开放日定于4月18日上午8:30举行，欢迎走进课堂。"},
         {"assist", "3"},
         {"reply", "45"},
         {"sign", "18"},
         {"type", type},
         {"status", "0"}});
}

core::Value ClassHomeFixture::page(int count, int first) {
    core::Value rows = core::Value::array();
    // For example page(5, 21) gives ids 21 to 25, and a count of 0 an empty array.
    for (int i = 0; i < count; ++i) rows.append(row(first + i));
    return rows;
}

testsupport::Reply ClassHomeFixture::feed(const core::Value& rows, const std::string& classname) {
    return ok(core::Value::dictionary(
        {{"contentlist", rows}, {"classname", classname}, {"noticemsg", "3"}, {"parentmeetmsg", "0"}}));
}

testsupport::Reply ClassHomeFixture::refused(const std::string& message) {
    return testsupport::Reply::json(
        core::json::write(core::Value::dictionary({{"code", "403"}, {"message", message}})));
}

void ClassHomeFixture::openClassTab(const core::Value& firstPage) {
    // Answers are set before the tab exists, so its first requests find them.
    server.answer("getclassadlist", ok(core::Value::dictionary({{"adlist", core::Value::array()}})));
    server.answer("getclasshomelist", feed(firstPage));
    tab = ui::ViewController::create<classViewController>();
    nav = showInNavigation(tab);
    ASSERT_TRUE(settle()) << "the class tab's requests were not answered";
    layOut();
}

void ClassHomeFixture::layOut() {
    finishAnimations();
    window->layoutIfNeeded();
}

void ClassHomeFixture::pullUp() {
    layOut();
    ui::TableView& table = tab->table();
    const ui::Rect frame = table.convertRect(table.bounds(), nullptr);
    // Content 2000 high in a table 600 high scrolls to 1400; content shorter than the table stays
    // at 0.
    table.setContentOffset({0, std::max(0.0, table.contentSize().height - frame.height())}, false);
    window->layoutIfNeeded();
    if (auto& footer = table.refreshFooter()) footer->beginRefreshing();
}
