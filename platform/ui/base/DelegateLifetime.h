#pragma once

#include <memory>

namespace ui {

// Base of the delegate protocols that views keep as raw pointers: each delegate object carries
// a token that dies with it, so a view never calls a delegate that has gone away.
class DelegateLifetime {
  public:
    DelegateLifetime() = default;
    DelegateLifetime(const DelegateLifetime&) {}
    DelegateLifetime& operator=(const DelegateLifetime&) { return *this; }
    virtual ~DelegateLifetime() = default;
    std::weak_ptr<void> delegateLifetime() const { return token_; }

  private:
    std::shared_ptr<char> token_ = std::make_shared<char>();
};

// A delegate pointer that reads as null once its delegate is destroyed.
template <typename T>
class WeakDelegate {
  public:
    void reset(T* delegate) {
        ptr_ = delegate;
        life_ = delegate ? delegate->delegateLifetime() : std::weak_ptr<void>();
    }
    T* get() const { return ptr_ && !life_.expired() ? ptr_ : nullptr; }

  private:
    T* ptr_ = nullptr;
    std::weak_ptr<void> life_;
};

}  // namespace ui
