#include "platform/ui/controllers/ScreenTitle.h"

#include "platform/ui/controllers/NavigationBar.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/controllers/TabBarItem.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/view/Window.h"

namespace ui {

namespace {

std::string barTitle(NavigationController& nav) {
    NavigationBar& bar = nav.navigationBar();
    if (nav.isNavigationBarHidden() || bar.isHidden()) return {};
    if (auto* label = dynamic_cast<Label*>(bar.titleView()); label && !label->isHidden())
        return label->text();
    NavigationItem* item = bar.topItem();
    return item ? item->title() : std::string();
}

ViewController* outer(ViewController* vc) {
    return vc->parentViewController() ? vc->parentViewController() : vc->presentingViewController();
}

}  // namespace

std::string shownScreenTitle(Window& window) {
    ViewController* root = window.rootViewController();
    if (!root) return {};
    ViewController* front = root->frontmostViewController();
    for (ViewController* vc = front; vc; vc = vc->parentViewController()) {
        if (auto* nav = dynamic_cast<NavigationController*>(vc)) {
            if (std::string title = barTitle(*nav); !title.empty()) return title;
        }
    }
    for (ViewController* vc = front; vc; vc = outer(vc)) {
        if (!vc->title().empty()) return vc->title();
        if (!vc->tabBarItem().title().empty()) return vc->tabBarItem().title();
    }
    return {};
}

}  // namespace ui
