/*
 * Records opened items in the user defaults and answers whether an item was opened. Writing and
 * reading build the same key with getTypeKey from the active class and the kind, so setActiveClass
 * decides which record both work on. Neither touches the defaults unless a user is logged in.
 */
#include "src/common/controllers/itemHadSeeManager.h"

#include "platform/core/Strings.h"
#include "platform/core/UserDefaults.h"
#include "src/common/controllers/userInfoManager.h"
#include "src/common/help/CreationUIItemHelper.h"

itemHadSeeManager& itemHadSeeManager::shared() {
    static itemHadSeeManager* instance = new itemHadSeeManager();
    return *instance;
}

itemHadSeeManager::itemHadSeeManager() {
    hadLogin_ = core::NotificationCenter::defaultCenter().addObserver(
        "hadlogin", [this](const core::Notification&) { update(); });
}

void itemHadSeeManager::setActiveClass(const core::Value& classID) {
    if (!isEmptyString(classID)) activeClass_ = classID.str();
}

// Class "12" and kind "a" give "12_a".
std::string itemHadSeeManager::getTypeKey(const std::string& kind) const {
    return core::format("%@_%@", {activeClass_, kind});
}

void itemHadSeeManager::itemHadSeen(const core::Value& kind, const core::Value& itemID) {
    if (isEmptyString(kind) || isEmptyString(itemID) || !userInfoManager::shared().isLogin()) return;
    auto& defaults = core::UserDefaults::standard();
    const std::string key = getTypeKey(kind.str());
    core::Value seen = defaults.objectForKey(key);
    // Works on a deep copy, so the value handed out by the defaults is not altered in place; a
    // missing or non-dictionary entry starts as an empty dictionary.
    seen = seen.isDictionary() ? seen.deepCopy() : core::Value::dictionary();
    seen.set(itemID.str(), "1");
    defaults.setObject(seen, key);
    defaults.synchronize();
}

bool itemHadSeeManager::isItemHadSeen(const core::Value& kind, const core::Value& itemID) const {
    if (isEmptyString(kind) || isEmptyString(itemID) || !userInfoManager::shared().isLogin()) return false;
    core::Value seen = core::UserDefaults::standard().objectForKey(getTypeKey(kind.str()));
    // The stored text itself does not matter: whatever is not empty counts as opened.
    return !isEmptyString(seen.get(itemID.str()));
}

void itemHadSeeManager::update() {}
