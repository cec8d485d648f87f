/*
 * Prepares what the community, market and topic tests have in common and builds their sample
 * records. SetUp adds the detail screen, the replaced composers and class "12" to the signed-in
 * parent of the base fixture; TearDown undoes the class and drops the navigation stack. Tests put
 * a screen on the stack with show, which returns once its first request is answered, and bring it
 * back to the top with visitAndReturn. The record builders number their rows, and the number
 * decides the id, the texts and the author.
 */
#include "CommunityFixture.h"

#include "src/common/controllers/BasicViewController.h"
#include "src/common/controllers/baseAppDelegate.h"
#include "src/posts/detail/gonggaoDetailViewController.h"

void CommunityFixture::SetUp() {
    PostsScreenFixture::SetUp();
    gonggaoDetailViewController::registerScreen();
    standIn({"newSubjectViewController", "newZoneViewController"});
    baseAppDelegate::shared().setClassID("12");
}

// The stack, and the screens it holds, are let go before the base fixture is torn down. The class
// is cleared because the app delegate is shared and would carry it into the next test.
void CommunityFixture::TearDown() {
    closeOverlays();
    nav.reset();
    PostsScreenFixture::TearDown();
    baseAppDelegate::shared().setClassID("");
}

// On a second showing within one test the count is already met by the earlier request; the wait
// then rests on nothing being in flight.
void CommunityFixture::show(ui::ViewControllerPtr screen, const std::string& acttype) {
    nav = showInNavigation(std::move(screen));
    EXPECT_TRUE(settleRequests(acttype, 1)) << acttype << " was not asked";
    window->layoutIfNeeded();
}

// The layout at the end brings cells and frames up to date before the test reads them.
void CommunityFixture::visitAndReturn() {
    nav->pushViewController(ui::ViewController::create<BasicViewController>(), false);
    finishAnimations();
    nav->popViewController(false);
    finishAnimations();
    window->layoutIfNeeded();
}

core::Value CommunityFixture::forum(const std::string& id, const std::string& title,
                                    const std::string& type) {
    core::Value row = core::Value::dictionary({{"id", id},
                                               {"title", title},
                                               {"topic", "孩子写作业拖拉怎么办？"},
                                               {"content", "说说您家的办法"},
                                               {"imagepath", ""}});
    // An empty type leaves the member out altogether, which is how a test gets a forum without a
    // type.
    if (!type.empty()) row.set("type", type);
    return row;
}

core::Value CommunityFixture::topic(int n, const std::string& userid) {
    return core::Value::dictionary({{"id", "t" + std::to_string(n)},
                                    {"userid", userid},
                                    {"username", "小明妈妈"},
                                    {"headphoto", ""},
                                    {"title", "话题" + std::to_string(n)},
                                    {"reply", std::to_string(n)},
                                    {"datetime", "04-10 08:30"},
                                    {"assist", "3"},
                                    {"status", "0"},
                                    {"ispic", "0"},
                                    {"isessence", "0"},
                                    {"ishot", "0"}});
}

core::Value CommunityFixture::topicPage(int first, int count) {
    core::Value page = core::Value::array();
    for (int n = first; n < first + count; ++n)
        page.append(topic(n, n == 2 ? postsamples::kParentId : "2001"));
    return page;
}

core::Value CommunityFixture::spacePage(int first, int count) {
    core::Value page = core::Value::array();
    // The number decides here as well: spacePage(1, 4) has s3 by the parent, spacePage(2, 1) holds
    // just s2 by another user.
    for (int n = first; n < first + count; ++n) {
        page.append(core::Value::dictionary({{"id", "s" + std::to_string(n)},
                                             {"userid", n == 3 ? postsamples::kParentId : "2001"},
                                             {"username", "李老师"},
                                             {"headphoto", ""},
                                             {"content", "第" + std::to_string(n) + "条动态"},
                                             {"datetime", "04-10 08:30"},
                                             {"reply", "0"},
                                             {"assist", "0"},
                                             {"status", "0"},
                                             {"images", core::Value::array()}}));
    }
    return page;
}
