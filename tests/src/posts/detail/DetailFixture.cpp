#include "DetailFixture.h"

#include "src/common/controllers/ScreenRegistry.h"
#include "src/common/controllers/webViewController.h"

namespace {

// Stands in for the screens of other modules and for the composers.
struct StandIn : BasicViewController {
    explicit StandIn(std::string name) : name_(std::move(name)) {}
    std::string className() const override { return name_; }
    std::string name_;
};

struct Opener : BasicViewController {
    std::string className() const override { return "Opener"; }
};

}  // namespace

void DetailFixture::SetUp() {
    PostsScreenFixture::SetUp();
    webViewController::registerScreen();
    gonggaoDetailViewController::registerScreen();
    for (const char* name : {"replayViewController", "signinViewController", "newGonggaoViewController",
                             "newZoneViewController", "newSubjectViewController"}) {
        ScreenRegistry::registerScreen(name, [this, name](const core::Value& properties) {
            opened.push_back({name, properties});
            return ui::ViewController::create<StandIn>(name);
        });
    }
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
    if (configure) configure(*detail);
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
