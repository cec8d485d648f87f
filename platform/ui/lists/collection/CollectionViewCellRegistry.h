#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/lists/collection/CollectionViewCell.h"

namespace ui {

// Cell classes by class name, so that a collection can be told to make its cells from a
// class named by a text. The plain cell is known as "CollectionViewCell" and
// "UICollectionViewCell".
class CollectionViewCellRegistry {
  public:
    using Factory = std::function<CollectionViewCellPtr()>;

    static void registerClass(const std::string& className, Factory factory);
    template <typename T>
    static void registerClass(const std::string& className) {
        registerClass(className, [] { return View::create<T>(); });
    }
    static bool contains(const std::string& className);
    // A new cell of the class, or null for an unknown name.
    static CollectionViewCellPtr make(const std::string& className);
};

}  // namespace ui
