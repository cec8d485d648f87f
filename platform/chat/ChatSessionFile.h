#pragma once

#include <string>

namespace chat {

// What an installation remembers across starts: the logged-in account, whether to log it in
// again by itself, and the installation's own name among the account's devices. Kept in
// session.json in the installation's chat folder (<AppHome library>/Chat unless another is
// given), written atomically; never the password (the app's shared chat password comes from
// its configuration).
class ChatSessionFile {
  public:
    struct Contents {
        std::string account;  // empty: nobody logged in
        bool autoLogin = false;
        std::string device;  // empty until the installation first needs one
    };

    static std::string defaultFolder();
    static std::string path(const std::string& folder = defaultFolder());
    // A missing or unreadable file reads as empty.
    static Contents read(const std::string& folder = defaultFolder());
    static bool write(const Contents& contents, const std::string& folder = defaultFolder());
};

}  // namespace chat
