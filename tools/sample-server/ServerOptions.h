#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace sample {

// sample-server --port N --data DIR [--host 127.0.0.1] [--on-new-user PROGRAM] [--list-users]
//               [--accept-joins-after SECONDS|never] [--chat-rooms FILE [--on-chat-rooms PROGRAM]]
struct ServerOptions {
    std::string host = "127.0.0.1";
    int port = 8080;
    std::string dataFolder;        // empty: the checkout's sample data
    bool listUsers = false;        // print the user ids and exit (for chat accounts)
    std::string newUserProgram;    // run with the id of each registered account
    std::string chatRoomsFile;     // where the chat rooms of the groups are written as they change
    std::string chatRoomsProgram;  // run with that file after each change
    // When a head teacher accepts an application to join the class; nothing: never.
    std::optional<std::chrono::seconds> acceptJoinsAfter = std::chrono::seconds(30);

    // Nothing, with the reason in error, for an unknown option or a bad value.
    static std::optional<ServerOptions> parse(const std::vector<std::string>& args, std::string* error);
    static std::string usage();
    static std::string defaultDataFolder();
};

}  // namespace sample
