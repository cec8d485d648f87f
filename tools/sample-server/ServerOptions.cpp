/*
 * Turns the command line into a ServerOptions value and supplies the help text and the default
 * data folder. Parsing starts from the defaults in the struct, overwrites them from left to right,
 * so a repeated option takes its last value, and checks at the end the one rule that spans two
 * options. The first fault ends parsing with a message in error and no options.
 */
#include "tools/sample-server/ServerOptions.h"

#include <charconv>

namespace sample {

// args must not include the program's own name, which would be refused as an unknown option.
std::optional<ServerOptions> ServerOptions::parse(const std::vector<std::string>& args, std::string* error) {
    ServerOptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--list-users") {
            options.listUsers = true;
            continue;
        }
        // This list decides what reaches the chain below, whose last branch takes the value as the
        // host. A new option needs both an entry here and a branch there, or its value would end
        // up in host.
        if (arg != "--port" && arg != "--data" && arg != "--host" && arg != "--on-new-user" &&
            arg != "--accept-joins-after" && arg != "--chat-rooms" && arg != "--on-chat-rooms") {
            *error = "unknown option " + arg;
            return std::nullopt;
        }
        if (i + 1 >= args.size()) {
            *error = arg + " needs a value";
            return std::nullopt;
        }
        // Stepping i here consumes the value, so it is not read as an option on the next round. In
        // "--port --data", "--data" is the port's value and fails as a number.
        const std::string& value = args[++i];
        if (arg == "--port") {
            int port = -1;
            const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), port);
            // from_chars stops at the first character that does not fit, so end must be compared
            // with the end of the text: "80x" parses as 80 but is refused. An empty value or one
            // too large for int sets ec.
            if (ec != std::errc() || end != value.data() + value.size() || port < 0 || port > 65535) {
                *error = "--port takes a number from 0 to 65535, not \"" + value + "\"";
                return std::nullopt;
            }
            options.port = port;
        } else if (arg == "--data") {
            options.dataFolder = value;
        } else if (arg == "--accept-joins-after") {
            if (value == "never") {
                // An empty optional means never, which differs from 0 seconds, meaning at once.
                options.acceptJoinsAfter.reset();
                continue;
            }
            long seconds = -1;
            const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), seconds);
            if (ec != std::errc() || end != value.data() + value.size() || seconds < 0) {
                *error = "--accept-joins-after takes a number of seconds or \"never\", not \"" + value + "\"";
                return std::nullopt;
            }
            options.acceptJoinsAfter = std::chrono::seconds(seconds);
        } else if (arg == "--on-new-user") {
            options.newUserProgram = value;
        } else if (arg == "--chat-rooms") {
            options.chatRoomsFile = value;
        } else if (arg == "--on-chat-rooms") {
            options.chatRoomsProgram = value;
        } else {
            options.host = value;
        }
    }
    // Checked after the loop so that the two options may come in either order.
    if (!options.chatRoomsProgram.empty() && options.chatRoomsFile.empty()) {
        *error = "--on-chat-rooms needs --chat-rooms FILE";
        return std::nullopt;
    }
    return options;
}

// The 30 seconds named in the text repeat the default of acceptJoinsAfter; change both together.
std::string ServerOptions::usage() {
    return "usage: sample-server [--port N] [--data DIR] [--host 127.0.0.1] [--on-new-user PROGRAM] "
           "[--list-users] [--accept-joins-after SECONDS|never] [--chat-rooms FILE] [--on-chat-rooms "
           "PROGRAM]\n"
           "  --port 0 picks a free port; the first line on stdout names the address.\n"
           "  --on-new-user runs PROGRAM with the id of each account that registers.\n"
           "  --list-users prints the ids of the data's users and class members and exits.\n"
           "  --accept-joins-after: the head teacher accepts an application to join a class that\n"
           "    many seconds after it came (30 unless given; 0 at once; never: not at all).\n"
           "  --chat-rooms writes the chat rooms of the groups and meetings (their members' chat\n"
           "    accounts) to FILE whenever they change; --on-chat-rooms then runs PROGRAM FILE.\n";
}

// The path is a macro that the build must define when compiling this code.
std::string ServerOptions::defaultDataFolder() {
    return SAMPLE_SERVER_DEFAULT_DATA;
}

}  // namespace sample
