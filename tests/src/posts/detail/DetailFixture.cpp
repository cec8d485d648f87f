/*
 * Puts a detail screen on a navigation stack above an opener and returns it once its first two
 * requests have been answered. A test sets the server's answers first and then calls open, which
 * pushes the screen and waits. TearDown drops the stack and the opener before the base fixture
 * goes.
 */
#include "DetailFixture.h"

#include "src/common/controllers/webViewController.h"

namespace {

struct Opener : BasicViewController {
    std::string className() const override { return "Opener"; }
};

}  // namespace

void DetailFixture::SetUp() {
    PostsScreenFixture::SetUp();
    webViewController::registerScreen();
    gonggaoDetailViewController::registerScreen();
    // The screens of other modules and the composers.
    standIn({"replayViewController", "signinViewController", "newGonggaoViewController",
             "newZoneViewController", "newSubjectViewController"});
    opener = ui::ViewController::create<Opener>();
    nav = showInNavigation(opener);
}

void DetailFixture::TearDown() {
    closeOverlays();
    nav.reset();
    opener.reset();
    PostsScreenFixture::TearDown();
}

std::shared_ptr<gonggaoDetailViewController> DetailFixture::open(
    long type, const std::string& id, const std::function<void(gonggaoDetailViewController&)>& configure) {
    auto detail = ui::ViewController::create<gonggaoDetailViewController>();
    detail->type = type;
    detail->ID = id;
    // Runs before the push, so the screen already has these properties when it loads.
    if (configure) configure(*detail);
    // Type 0 waits for the notice pair, 1 for the class space pair and other values for the topic
    // pair.
    const char* info = type == 0 ? "getnoticecontinfo" : type == 1 ? "getclassspaceinfo" : "gettopicinfo";
    const char* replies = type == 0 ? "getnoticereplylist" : type == 1 ? "getspacereplylist" : "getreplylist";
    nav->pushViewController(detail, true);
    finishAnimations();
    EXPECT_TRUE(settleRequests(info, 1)) << "the item was not asked for";
    EXPECT_TRUE(settleRequests(replies, 1)) << "no replies were asked for";
    layOut();
    return detail;
}

void DetailFixture::reveal(ui::TableView& table, ui::View& view) {
    table.scrollRectToVisible(view.convertRect(view.bounds(), &table), false);
    layOut();
}

XHImageViewer* DetailFixture::viewer() const {
    for (const auto& view : window->subviews()) {
        if (auto* shown = dynamic_cast<XHImageViewer*>(view.get())) return shown;
    }
    return nullptr;
}
