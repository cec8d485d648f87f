/*
 * Turns the command line into an AppOptions value, reading the arguments from left to right and
 * stopping at the first one it cannot use. Each option that takes a value picks a target string,
 * and one shared block then fills it from either "--name=value" or "--name value". Options not
 * given keep the defaults of the struct.
 */
#include "src/app/AppOptions.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

struct NamedSize {
    const char* text;
    ui::Size size;
};

// The same three sizes are spelled out in usage() and in parse's error text, so a change here has
// to be made there too.
constexpr std::array<NamedSize, 3> kSizes{
    {{"320x568", {320, 568}}, {"375x667", {375, 667}}, {"414x736", {414, 736}}}};

}  // namespace

std::string AppOptions::usage() {
    return "usage: parents [--config FILE] [--home DIR] [--size 320x568|375x667|414x736] "
           "[--automation FILE|-] [--profile NAME]\n";
}

// The loop starts at index 0, so args must hold the options without the program's name.
std::optional<AppOptions> AppOptions::parse(const std::vector<std::string>& args, std::string* error) {
    AppOptions options;
    auto fail = [error](std::string reason) {
        if (error) *error = std::move(reason);
        return std::nullopt;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::optional<std::string> inlineValue;
        // Only the first '=' splits, so "--home=/a=b" gives the name "--home" and the value
        // "/a=b".
        if (const auto eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
            inlineValue = name.substr(eq + 1);
            name = name.substr(0, eq);
        }
        if (name == "--help" || name == "-h") {
            options.help = true;
            continue;
        }
        if (name == "--quit-after-first-frame") {
            options.quitAfterFirstFrame = true;
            continue;
        }
        std::string* target = nullptr;
        std::string sizeText;
        if (name == "--config")
            target = &options.config;
        else if (name == "--home")
            target = &options.home;
        else if (name == "--automation")
            target = &options.automation;
        else if (name == "--profile")
            target = &options.profile;
        else if (name == "--size")
            target = &sizeText;
        else
            return fail("unknown option " + args[i]);

        if (inlineValue) {
            *target = *inlineValue;
        } else if (i + 1 < args.size()) {
            *target = args[++i];
        } else {
            return fail(name + " needs a value");
        }
        // An empty field stands for "not given", so an empty value is refused instead of silently
        // meaning the default.
        if (target->empty()) return fail(name + " needs a value");
        if (target == &sizeText) {
            const auto it = std::find_if(kSizes.begin(), kSizes.end(),
                                         [&](const NamedSize& s) { return sizeText == s.text; });
            if (it == kSizes.end())
                return fail("--size must be 320x568, 375x667 or 414x736, not " + sizeText);
            options.size = it->size;
        }
    }
    return options;
}
