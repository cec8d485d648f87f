#pragma once

#include <string>

#include "platform/core/Value.h"

// The name a screen shows for who wrote a message (or who a single chat is with): the name the
// message's own extension fields give; else the chat user directory's, which asks the server
// on a miss; else, while the directory knows nothing of them, the nickname the message carries
// (a standard client's) or, failing that, the chat account's name. Never blank for a sender
// with an account. Main thread only (the directory is).
class SenderName {
  public:
    // ext: the extension of a message the person wrote (null when there is none); account:
    // their chat account name.
    static std::string of(const core::Value& ext, const std::string& account);
    // The same without the message's own name: the directory's, else the unlisted name.
    static std::string fromDirectory(const core::Value& ext, const std::string& account);
    // Someone the directory does not know: the nickname the message carries, else the account's
    // name.
    static std::string unlisted(const core::Value& ext, const std::string& account);
};
