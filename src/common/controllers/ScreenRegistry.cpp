#include "src/common/controllers/ScreenRegistry.h"

#include <map>

#include "platform/core/Log.h"

namespace {

std::map<std::string, ScreenRegistry::Maker>& makers() {
    static std::map<std::string, ScreenRegistry::Maker> registered;
    return registered;
}

}  // namespace

void ScreenRegistry::registerScreen(const std::string& className, Maker maker) {
    makers()[className] = std::move(maker);
}

bool ScreenRegistry::isRegistered(const std::string& className) {
    return makers().count(className) > 0;
}

ui::ViewControllerPtr ScreenRegistry::make(const std::string& className, const core::Value& argument) {
    const auto it = makers().find(className);
    if (it == makers().end() || !it->second) {
        core::debugLog("no screen registered as " + className);
        return nullptr;
    }
    return it->second(argument);
}
