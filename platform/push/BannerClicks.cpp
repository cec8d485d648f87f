#include "platform/push/BannerClicks.h"

namespace push {

void BannerClicks::actionInvoked(uint id, const QString& action) {
    if (action != QLatin1String(kDefaultAction)) return;
    const auto it = clicked_.find(id);
    if (it == clicked_.end()) return;
    // Once: the banner goes with the click, and what it runs may show another.
    const std::function<void()> clicked = std::move(it->second);
    clicked_.erase(it);
    if (clicked) clicked();
}

void BannerClicks::closed(uint id, uint) {
    clicked_.erase(id);
}

}  // namespace push
