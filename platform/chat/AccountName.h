#pragma once

#include <optional>
#include <string>

#include "platform/chat/ChatError.h"

namespace chat {

// Chat account names: what the server accepts before "@domain", and how one names a file.
class AccountName {
  public:
    // Nothing when the name can be an account; otherwise error 1006 saying why.
    static std::optional<ChatError> check(const std::string& name);
    // A file name for the account that stays inside its folder whatever the name holds:
    // letters, digits, '-' and '_' as they are, every other byte as %XX.
    static std::string fileName(const std::string& name);
};

}  // namespace chat
