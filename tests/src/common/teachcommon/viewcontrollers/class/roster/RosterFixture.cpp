/*
 * Prepares the user, class and stack for the roster tests and builds the records and replies they
 * script. A test registers a getcontsignlist answer, then calls open, which pushes the roster and
 * waits until it is loaded and laid out. Only then can tapTile find a tile.
 */
#include "RosterFixture.h"

#include "platform/core/Json.h"
#include "src/common/controllers/baseAppDelegate.h"
#include "src/common/controllers/userInfoManager.h"

namespace {

// Stands in for the notice under the roster by reporting that screen's class name.
struct NoticeScreen : BasicViewController {
    std::string className() const override { return "gonggaoDetailViewController"; }
};

}  // namespace

void RosterFixture::SetUp() {
    ScreenFixture::SetUp();
    userInfoManager::shared().logIn(core::Value::dictionary(
        {{"userid", "1001"}, {"usertype", "1"}, {"classid", "101"}, {"joinclass", "1"}}));
    baseAppDelegate::shared().setClassID("101");
    nav = showInNavigation(ui::ViewController::create<NoticeScreen>());
}

void RosterFixture::TearDown() {
    closeOverlays();
    // The fixture's own hold on the roster and the stack is dropped before the base fixture goes.
    screen.reset();
    nav.reset();
    baseAppDelegate::shared().setClassID("");
    ScreenFixture::TearDown();
}

core::Value RosterFixture::person(const std::string& userid, const std::string& status,
                                  const std::string& name) {
    return core::Value::dictionary(
        {{"userid", userid}, {"username", name}, {"headphoto", ""}, {"status", status}, {"contid", "5301"}});
}

testsupport::Reply RosterFixture::roster(const core::Value& records) {
    return ok(core::Value::dictionary({{"signlist", records}}));
}

testsupport::Reply RosterFixture::refused(const std::string& message) {
    return testsupport::Reply::json(
        core::json::write(core::Value::dictionary({{"code", "409"}, {"message", message}})));
}

// The copy of count still refers to the caller's value, so a test can keep its own variable and
// watch the roster raise it.
void RosterFixture::open(core::Value count) {
    screen = ui::ViewController::create<signinViewController>();
    screen->ID = "5301";
    screen->signCount = count;
    nav->pushViewController(screen, true);
    finishAnimations();
    // A failed assertion leaves only this function; the calling test goes on.
    ASSERT_TRUE(settle()) << "the roster was not answered";
    window->layoutIfNeeded();
}

void RosterFixture::tapTile(long index) {
    // Tiles exist only after layout, and cellForItem gives none for a tile that is not showing.
    window->layoutIfNeeded();
    auto cell = screen->grid().cellForItem(ui::IndexPath::forRow(index, 0));
    ASSERT_TRUE(cell) << "no tile " << index << " shows";
    tap(*cell);
}
