#include "src/posts/detail/PostOpeners.h"

#include "platform/core/Log.h"
#include "platform/ui/controllers/NavigationController.h"
#include "src/common/controllers/ScreenRegistry.h"
#include "src/common/help/CreationUIItemHelper.h"

void PostOpeners::push(ui::ViewController* from, ui::ViewControllerPtr screen) {
    if (!from || !screen) return;
    auto* nav = dynamic_cast<ui::NavigationController*>(from);
    if (!nav) nav = from->navigationController();
    if (!nav) return;
    screen->setHidesBottomBarWhenPushed(true);
    nav->pushViewController(std::move(screen), true);
}

void PostOpeners::browse(ui::ViewController* from, const std::string& url) {
    push(from, ScreenRegistry::make("webViewController", core::Value(url)));
}

void PostOpeners::play(ui::ViewController* from, const core::Value& url) {
    if (!from || isEmptyString(url)) return;
    core::debugLog("no player for " + url.str());
}

void PostOpeners::showImages(const std::vector<std::string>& urls, std::size_t, const std::string&) {
    if (urls.empty()) return;
    core::debugLog("no image viewer for " + std::to_string(urls.size()) + " pictures");
}
