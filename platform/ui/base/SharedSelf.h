#pragma once

#include <memory>

namespace ui {

// Base of the reference-counted objects of the view tree (views, view controllers): hands out
// this object as a shared or weak pointer of its own class, for the handlers that capture it.
// A handler that must keep the object alive until it has run (a server reply, as on the phone)
// captures sharedSelf<T>(); one that the object itself keeps (an observer, a timer, a control's
// action) captures weakSelf<T>(), or the two would keep each other alive.
template <typename Base>
class SharedSelf : public std::enable_shared_from_this<Base> {
  public:
    template <typename T = Base>
    std::shared_ptr<T> sharedSelf() {
        return std::static_pointer_cast<T>(this->shared_from_this());
    }
    // Empty while the object is being constructed (nothing owns it yet).
    template <typename T = Base>
    std::weak_ptr<T> weakSelf() {
        return std::static_pointer_cast<T>(this->weak_from_this().lock());
    }
};

}  // namespace ui
