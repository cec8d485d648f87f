/*
 * Keeps its own copy of the entry and passes info to the delegate, if one is set, after a
 * selection or count change.
 */
#include "src/posts/community/market/shopCarTableViewCell.h"

void shopCarTableViewCell::setData(const core::Value& data) {
    // Anything but a dictionary becomes an empty one.
    _dicData = data.isDictionary() ? data.deepCopy() : core::Value::dictionary();
}

void shopCarTableViewCell::select() {
    info.set("count", true);
    update();
}

void shopCarTableViewCell::countChanged(const core::Value& count) {
    info.set("count", count);
    update();
}

void shopCarTableViewCell::update() {
    if (auto* delegate = delegate_.get()) delegate->updateMoney(info);
}
