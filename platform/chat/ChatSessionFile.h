#pragma once

#include <string>

namespace chat {

// What the service remembers across starts: the logged-in account and whether to log it in
// again by itself. Kept in <AppHome library>/Chat/session.json, written atomically; never the
// password (the app's shared chat password comes from its configuration).
class ChatSessionFile {
  public:
    struct Contents {
        std::string account;  // empty: nobody logged in
        bool autoLogin = false;
    };

    static std::string path();
    // A missing or unreadable file reads as empty.
    static Contents read();
    static bool write(const Contents& contents);
};

}  // namespace chat
