/*
 * Prepares a signed-in parent and a navigation stack for the approval tests, builds the server's
 * replies for them, and drives the screens. The builders nest: application() makes one row, page()
 * collects rows, and record() wraps an application with its approvers as a whole reply. Tests
 * script the server first, then push() a screen, since its requests go out as it loads. push(),
 * tapRow() and goBack() all work on the nav and window made during SetUp.
 */
#include "ApprovalsFixture.h"

#include "platform/core/Json.h"
#include "platform/net/HttpClient.h"
#include "src/common/controllers/BasicViewController.h"
#include "src/common/controllers/userInfoManager.h"
#include "tests/src/common/views/ViewTestSupport.h"
#include "tests/support/EventLoop.h"

namespace {

// Stands in for the me tab, which opens the approvals home.
struct MeTab : BasicViewController {
    std::string className() const override { return "myviewController"; }
};

}  // namespace

void ApprovalsFixture::SetUp() {
    // The base fixture comes first and the login second, so the user is already known when the
    // first screen is created.
    ScreenFixture::SetUp();
    userInfoManager::shared().logIn(
        core::Value::dictionary({{"userid", "1001"}, {"name", "王小明家长"}, {"usertype", "1"}}));
    nav = showInNavigation(ui::ViewController::create<MeTab>());
}

void ApprovalsFixture::TearDown() {
    closeOverlays();
    // The stack is let go before the base fixture is torn down, the reverse of the order in SetUp.
    nav.reset();
    ScreenFixture::TearDown();
}

testsupport::Reply ApprovalsFixture::refused(const std::string& message) {
    return testsupport::Reply::json(
        core::json::write(core::Value::dictionary({{"code", "400"}, {"message", message}})));
}

core::Value ApprovalsFixture::application(const std::string& id, const std::string& status,
                                          const std::string& content, const std::string& typeName) {
    return core::Value::dictionary({{"id", id},
                                    {"typename", typeName},
                                    {"status", status},
                                    {"content", content},
                                    {"datetime", "2024-05-14 07:40"}});
}

// page(2) gives ids "1" and "2", and page(2, 21) gives "21" and "22"; a count of 0 gives an empty
// array. Apart from the id, the rows are alike.
core::Value ApprovalsFixture::page(int count, int first) {
    core::Value rows = core::Value::array();
    for (int i = 0; i < count; ++i) rows.append(application(std::to_string(first + i)));
    return rows;
}

// Ids start at 1, so the type in row 1 has id "2". The four names repeat after that: types(5) ends
// with id "5" and 请假 again.
core::Value ApprovalsFixture::types(int count) {
    const char* names[] = {"请假", "接送变更", "活动报名", "其他"};
    core::Value rows = core::Value::array();
    for (int i = 0; i < count; ++i) {
        rows.append(core::Value::dictionary(
            {{"id", std::to_string(i + 1)}, {"name", names[i % 4]}, {"imagepath", ""}}));
    }
    return rows;
}

core::Value ApprovalsFixture::approvers(const std::vector<std::string>& names) {
    core::Value rows = core::Value::array();
    // Ids follow the order of the names, so the second approver is "2002", which tests can look
    // for in what is sent.
    int id = 2001;
    for (const auto& name : names) {
        rows.append(
            core::Value::dictionary({{"id", std::to_string(id++)}, {"username", name}, {"headphoto", ""}}));
    }
    return rows;
}

testsupport::Reply ApprovalsFixture::record(const std::string& id, const core::Value& userlist,
                                            const std::string& content) {
    return ok(core::Value::dictionary(
        {{"approve", core::Value::dictionary({{"id", id}, {"content", content}, {"userlist", userlist}})}}));
}

void ApprovalsFixture::push(const ui::ViewControllerPtr& screen) {
    nav->pushViewController(screen, true);
    finishAnimations();
    // A failed ASSERT leaves only this function; the calling test goes on unless it checks for
    // itself.
    ASSERT_TRUE(settle()) << "the screen's requests were not answered";
    window->layoutIfNeeded();
}

void ApprovalsFixture::tapRow(ui::TableView& table, long section, long row) {
    // The first layout brings the row positions up to date for scrolling, and the one after it
    // puts the cell in place, so the rectangle taken below is where the cell really is.
    window->layoutIfNeeded();
    table.scrollToRow(ui::IndexPath::forRow(row, section), ui::TableViewScrollPosition::None, false);
    window->layoutIfNeeded();
    ui::TableViewCell& cell = tableCell(table, section, row);
    const ui::Rect r = cell.convertRect(cell.bounds(), nullptr);
    // Only animations are finished here. When the tap opens a screen that loads something, the
    // caller must still call settle().
    window->sendTap({r.x() + 100, r.midY()});
    finishAnimations();
}

void ApprovalsFixture::goBack() {
    nav->popViewController(true);
    finishAnimations();
    // The uncovered screen may ask the server again, as the approvals home does for its counts, so
    // those replies are awaited too.
    ASSERT_TRUE(settle());
}
