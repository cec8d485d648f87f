#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/ui/base/Geometry.h"

// The command line of the app binary.
struct AppOptions {
    std::string config;                // --config FILE (empty: $PARENTS_CONFIG or the bundled example)
    std::string home;                  // --home DIR (empty: the default app home)
    ui::Size size{375, 667};           // --size 320x568|375x667|414x736
    std::string automation;            // --automation FILE|- (empty: none)
    std::string profile;               // --profile NAME (scripts/run's): shown in the window's title
    bool quitAfterFirstFrame = false;  // --quit-after-first-frame (start-up benchmark)
    bool help = false;

    // Nothing, with the reason in *error, for a command line the app cannot run with.
    static std::optional<AppOptions> parse(const std::vector<std::string>& args, std::string* error);
    static std::string usage();
};
