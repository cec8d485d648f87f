/*
 * Builds on the base fixture's set-up with screens and a current class, shows a screen and settles
 * its first request, then on teardown drops the stack before the base fixture goes and clears the
 * class last.
 */
#include "NoticesFixture.h"

#include "src/common/controllers/baseAppDelegate.h"
#include "src/posts/detail/gonggaoDetailViewController.h"

void NoticesFixture::SetUp() {
    PostsScreenFixture::SetUp();
    gonggaoDetailViewController::registerScreen();
    standIn({"newGonggaoViewController"});
    baseAppDelegate::shared().setClassID("12");
}

void NoticesFixture::TearDown() {
    closeOverlays();
    nav.reset();
    PostsScreenFixture::TearDown();
    baseAppDelegate::shared().setClassID("");
}

void NoticesFixture::show(ui::ViewControllerPtr screen, const std::string& acttype) {
    nav = showInNavigation(std::move(screen));
    EXPECT_TRUE(settleRequests(acttype, 1)) << acttype << " was not asked";
    window->layoutIfNeeded();
}
