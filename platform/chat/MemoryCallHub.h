#pragma once

#include <memory>
#include <set>
#include <string>

namespace chat {

class MemoryCallService;

class MemoryChatHub;

// The call services made on one chat hub: who can be reached, by the account its chat service
// is logged in to.
class MemoryCallHub {
  public:
    // The calls of a chat hub, made on first use and kept while a call service uses them.
    static std::shared_ptr<MemoryCallHub> of(const MemoryChatHub* hub);

    void attach(MemoryCallService* service) { services_.insert(service); }
    void detach(MemoryCallService* service) { services_.erase(service); }
    // The service logged in to that account, or nullptr.
    MemoryCallService* reach(const std::string& account) const;

  private:
    std::set<MemoryCallService*> services_;
};

}  // namespace chat
