#pragma once

#include <mutex>
#include <string>

namespace core {

// A text that any thread may read or replace (the configured folders).
class SharedText {
  public:
    void set(std::string text) {
        std::lock_guard lock(mutex_);
        text_ = std::move(text);
    }
    std::string get() const {
        std::lock_guard lock(mutex_);
        return text_;
    }

  private:
    mutable std::mutex mutex_;
    std::string text_;
};

}  // namespace core
