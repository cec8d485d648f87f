#include "NoticesFixture.h"

#include "src/common/controllers/ScreenRegistry.h"
#include "src/common/controllers/baseAppDelegate.h"
#include "src/posts/detail/gonggaoDetailViewController.h"

namespace {

struct StandIn : BasicViewController {
    std::string className() const override { return "newGonggaoViewController"; }
};

}  // namespace

void NoticesFixture::SetUp() {
    PostsScreenFixture::SetUp();
    gonggaoDetailViewController::registerScreen();
    ScreenRegistry::registerScreen("newGonggaoViewController", [this](const core::Value& properties) {
        opened.push_back({"newGonggaoViewController", properties});
        return ui::ViewController::create<StandIn>();
    });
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
