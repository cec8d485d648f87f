/*
 * Opens further screens on behalf of a given controller or over a set of pictures. browse builds
 * its screen through ScreenRegistry and goes through push, which finds the navigation controller.
 * play presents its player directly, once the address has passed the scheme test. The two image
 * methods both end in XHImageViewer and differ in whether the views are made here or come from the
 * caller.
 */
#include "src/posts/detail/PostOpeners.h"

#include <QUrl>

#include "platform/core/Log.h"
#include "platform/ui/controllers/NavigationController.h"
#include "src/common/controllers/ScreenRegistry.h"
#include "src/common/controllers/UIViewControllerHUD.h"
#include "src/common/help/CreationUIItemHelper.h"
#include "src/common/views/ALplayViewController.h"
#include "src/common/views/XHImageViewer.h"

namespace {

constexpr const char* kCannotPlay = "无法播放此文件";

}  // namespace

void PostOpeners::push(ui::ViewController* from, ui::ViewControllerPtr screen) {
    if (!from || !screen) return;
    // The cast comes first because `from` may itself be the navigation controller to push on;
    // otherwise the one that holds it is used.
    auto* nav = dynamic_cast<ui::NavigationController*>(from);
    if (!nav) nav = from->navigationController();
    if (!nav) return;
    // Set before the push, so that it already applies when the screen goes onto the stack.
    screen->setHidesBottomBarWhenPushed(true);
    nav->pushViewController(std::move(screen), true);
}

void PostOpeners::browse(ui::ViewController* from, const std::string& url) {
    push(from, ScreenRegistry::make("webViewController", core::Value(url)));
}

void PostOpeners::play(ui::ViewController* from, const core::Value& url) {
    if (!from || isEmptyString(url)) return;
    // A post's video comes from the web: an address naming a local file plays nothing.
    const QString scheme = QUrl(QString::fromStdString(url.str())).scheme().toLower();
    // An address without a scheme, such as "clip.mp4", gives an empty one and is refused as well.
    if (scheme != "http" && scheme != "https") {
        core::debugLog("not a web address for a video: " + url.str());
        UIViewControllerHUD::showHint(kCannotPlay);
        return;
    }
    auto player = ui::ViewController::create<ALplayViewController>();
    player->url = url.str();
    from->presentViewController(player, true);
}

void PostOpeners::showImages(const std::vector<std::string>& urls, std::size_t selected,
                             const std::string& placeholder) {
    if (urls.empty()) return;
    const ui::ImagePtr waiting = placeholder.empty() ? nullptr : ui::Image::named(placeholder);
    std::vector<std::shared_ptr<ui::ImageView>> views;
    // One view per address in the same order, so an index means the same picture in both lists.
    for (std::size_t i = 0; i < urls.size(); ++i) views.push_back(ui::View::create<ui::ImageView>(waiting));
    auto viewer = ui::View::create<XHImageViewer>();
    viewer->setWholePictures(urls);
    // An index past the end falls back to the first picture: with three addresses, selected 5
    // shows number 0.
    viewer->showWithImageViews({views.begin(), views.end()},
                               views[selected < views.size() ? selected : 0].get());
}

void PostOpeners::showImageViews(const std::vector<std::shared_ptr<ui::ImageView>>& views,
                                 const ui::ImageView* selected, const std::vector<std::string>& urls) {
    if (views.empty()) return;
    auto viewer = ui::View::create<XHImageViewer>();
    // The addresses are passed on unchanged, so they have to be in the order of the views.
    viewer->setWholePictures(urls);
    viewer->showWithImageViews({views.begin(), views.end()}, selected);
}
