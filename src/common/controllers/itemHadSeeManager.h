#pragma once

#include <string>

#include "platform/core/NotificationCenter.h"
#include "platform/core/Value.h"

// Which notices and class-space posts the user has opened, per class and kind of item, so lists
// can mark the unread ones. Kept in the user defaults under "<class id>_<kind>" as
// {item id → "1"}. Main thread only.
class itemHadSeeManager {
  public:
    static itemHadSeeManager& shared();

    // An empty id leaves the active class unchanged.
    void setActiveClass(const core::Value& classID);
    const std::string& activeClass() const { return activeClass_; }

    // Both do nothing (and answer false) for an empty kind or id, or while nobody is logged in.
    void itemHadSeen(const core::Value& kind, const core::Value& itemID);
    bool isItemHadSeen(const core::Value& kind, const core::Value& itemID) const;

    std::string getTypeKey(const std::string& kind) const;

    // Observes "hadlogin"; there is nothing to do on it.
    void update();

  private:
    itemHadSeeManager();
    std::string activeClass_;
    core::Observation hadLogin_;
};
