/*
 * Gives the automation driver commands to open screens, report and await the chat's state and list
 * loaded libraries, plus probes that tell it when the app is still busy. install hands the
 * functions to the driver. A command gets the rest of its line as one text and answers true, or
 * false with the reason in *error, so error must not be null. The chat service is looked up at
 * each use and may be absent, which reads as signed out, disconnected, idle and nothing unread.
 */
#include "src/app/AutomationCommands.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <set>
#include <string>

#include "platform/chat/ChatService.h"
#include "platform/core/Json.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/TabBarController.h"
#include "platform/ui/host/Automation.h"
#include "platform/ui/view/Window.h"
#include "src/common/controllers/ScreenRegistry.h"

namespace {

// The navigation stack the user sees: the screen presented last, else the selected tab.
ui::NavigationController* frontStack() {
    ui::Window* window = ui::Window::keyWindow();
    ui::ViewController* front = window ? window->rootViewController() : nullptr;
    while (front && front->presentedViewController()) front = front->presentedViewController();
    // A tab usually holds a navigation controller, which the next cast finds; a plain controller
    // is asked for the stack it sits in instead. Without a window the answer is null.
    if (auto* tabs = dynamic_cast<ui::TabBarController*>(front)) front = tabs->selectedViewController();
    if (auto* nav = dynamic_cast<ui::NavigationController*>(front)) return nav;
    return front ? front->navigationController() : nullptr;
}

// The text is checked before the stack is looked up, and nothing is shown unless all the checks
// pass.
bool push(const std::string& rest, std::string* error) {
    const auto space = rest.find_first_of(" \t");
    // Without a space the position is npos, and substr then takes the whole text as the class
    // name.
    const std::string className = rest.substr(0, space);
    if (className.empty()) {
        *error = "push takes a class name and optionally its properties as JSON";
        return false;
    }
    core::Value properties;
    if (space != std::string::npos) {
        const std::string text = rest.substr(space + 1);
        // A screen made from one text (an address) takes it as a JSON string.
        const bool quoted =
            text.find_first_not_of(" \t") != std::string::npos && text[text.find_first_not_of(" \t")] == '"';
        // The brackets make a lone string an array of one, so "abc" in quotes is parsed as ["abc"]
        // and taken out again with at(0). The parser is thus given an array here and otherwise the
        // text as it stands.
        properties = quoted ? core::json::parse("[" + text + "]").at(0) : core::json::parse(text);
        if (quoted ? !properties.isString() : !properties.isDictionary()) {
            *error = "the properties of " + className + " are neither a JSON object nor a JSON string";
            return false;
        }
    }
    if (!ScreenRegistry::isRegistered(className)) {
        *error = "no screen is registered as " + className;
        return false;
    }
    ui::NavigationController* nav = frontStack();
    if (!nav) {
        *error = "no navigation stack in front";
        return false;
    }
    auto screen = ScreenRegistry::make(className, properties);
    if (!screen) {
        *error = className + " made no screen";
        return false;
    }
    // Set before the push, because the navigation stack looks at it while pushing.
    screen->setHidesBottomBarWhenPushed(true);
    nav->pushViewController(screen, true);
    return true;
}

const char* connectionName(chat::ConnectionState state) {
    switch (state) {
        case chat::ConnectionState::Connected:
            return "connected";
        case chat::ConnectionState::Connecting:
            return "connecting";
        case chat::ConnectionState::Disconnected:
            // Leaves the switch for the return below, which also answers for a value outside the
            // enumeration.
            break;
    }
    return "disconnected";
}

bool chatState(const std::string& rest, std::string* error) {
    const chat::ChatService* service = chat::ChatService::current();
    auto state = core::Value::dictionary(
        {{"loggedIn", service && service->isLoggedIn()},
         {"connection", service ? connectionName(service->connectionState()) : "disconnected"},
         {"account", service ? service->loginInfo()["username"] : core::Value()},
         {"unread", service ? service->totalUnreadMessagesCount() : 0UL}});
    const std::string json = core::json::writePretty(state);
    if (rest.empty()) {
        std::cout << json << std::endl;
        return true;
    }
    std::ofstream file(rest, std::ios::binary | std::ios::trunc);
    // A file that could not be opened leaves the stream failed, so this one test covers both
    // opening and writing.
    if (!(file << json << '\n')) {
        *error = "cannot write " + rest;
        return false;
    }
    return true;
}

// "waitunread N [MS]": runs the event loop until the chat holds at least N unread messages (at
// most MS, default 60000), e.g. until another app's message has arrived.
bool waitUnread(const std::string& rest, std::string* error) {
    unsigned long wanted = 0;
    int maxMs = 60000;
    // sscanf answers how many numbers it read: "3 500" gives 2, "3" gives 1 and keeps the 60000
    // ms, and text without a leading number gives 0 or less.
    if (std::sscanf(rest.c_str(), "%lu %d", &wanted, &maxMs) < 1) {
        *error = "waitunread takes a count and optionally milliseconds";
        return false;
    }
    // Asks for the service afresh each time, so one installed or removed during the wait is
    // noticed.
    auto unread = [] {
        const chat::ChatService* service = chat::ChatService::current();
        return service ? service->totalUnreadMessagesCount() : 0UL;
    };
    if (ui::Automation::runUntil([&] { return unread() >= wanted; }, maxMs)) return true;
    *error = std::to_string(unread()) + " unread after " + std::to_string(maxMs) + " ms";
    return false;
}

// "libraries FILE": the shared libraries mapped into the app now, one path a line, from
// /proc/self/maps; what a test reads to see which parts of the app have been loaded.
bool libraries(const std::string& rest, std::string* error) {
    if (rest.empty()) {
        *error = "libraries takes a file to write";
        return false;
    }
    std::ifstream maps("/proc/self/maps");
    // A library is usually mapped in several pieces, each with its own line; the set keeps one
    // entry for each path and sorts them.
    std::set<std::string> paths;
    std::string line;
    while (std::getline(maps, line)) {
        const auto slash = line.find('/');
        // Anonymous memory and entries such as [heap] have no path, hence no slash.
        if (slash == std::string::npos) continue;
        const std::string path = line.substr(slash);
        // Matches anywhere in the path, so names with a version after the ending, such as
        // libz.so.1, count too.
        if (path.find(".so") != std::string::npos) paths.insert(path);
    }
    std::ofstream file(rest, std::ios::trunc);
    for (const std::string& path : paths) file << path << '\n';
    if (!file) {
        *error = "cannot write " + rest;
        return false;
    }
    return true;
}

}  // namespace

void AutomationCommands::install() {
    ui::Automation::addBusyProbe("HTTP requests", [] { return net::HttpClient::shared().inFlight(); });
    // The first function tells whether there is work, as 1 or 0, and the second puts that work
    // into words.
    ui::Automation::addBusyProbe(
        "chat operations",
        [] {
            const chat::ChatService* service = chat::ChatService::current();
            return service && service->isBusy() ? 1 : 0;
        },
        [] {
            const chat::ChatService* service = chat::ChatService::current();
            return service ? service->busyWith() : std::string();
        });
    ui::Automation::addCommand("push", push);
    ui::Automation::addCommand("chat", chatState);
    // Registered as a wait command, unlike the others, because it runs the event loop itself until
    // its condition or its time limit is reached.
    ui::Automation::addWaitCommand("waitunread", waitUnread);
    ui::Automation::addCommand("libraries", libraries);
}
