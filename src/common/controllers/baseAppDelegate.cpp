/*
 * Owns the single application delegate and passes on changes of the active class and the unread
 * counters. A class change goes through setClassID, which updates the plain field and the
 * opened-items store before anyone is notified; the counters go straight to their observables.
 */
#include "src/common/controllers/baseAppDelegate.h"

#include "src/common/controllers/itemHadSeeManager.h"
#include "src/common/controllers/userInfoManager.h"

namespace {

std::unique_ptr<baseAppDelegate>& sharedDelegate() {
    static std::unique_ptr<baseAppDelegate> delegate;
    return delegate;
}

}  // namespace

baseAppDelegate& baseAppDelegate::shared() {
    auto& delegate = sharedDelegate();
    if (!delegate) delegate = std::make_unique<baseAppDelegate>();
    return *delegate;
}

// Destroys the instance installed before, so references taken earlier from shared() must not be
// used afterwards. After a null pointer, the next shared() builds a plain base delegate.
void baseAppDelegate::setShared(std::unique_ptr<baseAppDelegate> delegate) {
    sharedDelegate() = std::move(delegate);
}

baseAppDelegate::baseAppDelegate() {
    // Loads the stored login, which also gives every request its "userid" from now on.
    userInfoManager::shared();
}

baseAppDelegate::~baseAppDelegate() = default;

void baseAppDelegate::setClassID(const std::string& classID) {
    classID_ = classID;
    // Comes before the post, so a handler of "refreshRedTag" finds the new class in both places.
    // An empty id clears classID_ but leaves the store on its previous class.
    itemHadSeeManager::shared().setActiveClass(classID_);
    core::NotificationCenter::defaultCenter().post("refreshRedTag");
    classIDObservers_.set(classID_);
}

core::Observation baseAppDelegate::observeClassID(TextHandler handler, bool initial) {
    return classIDObservers_.observe(std::move(handler), initial);
}

void baseAppDelegate::setCountGonggao(std::optional<std::string> count) {
    countGonggao_.set(std::move(count));
}

core::Observation baseAppDelegate::observeCountGonggao(CountHandler handler, bool initial) {
    return countGonggao_.observe(std::move(handler), initial);
}

void baseAppDelegate::setCountKongjian(std::optional<std::string> count) {
    countKongjian_.set(std::move(count));
}

core::Observation baseAppDelegate::observeCountKongjian(CountHandler handler, bool initial) {
    return countKongjian_.observe(std::move(handler), initial);
}
