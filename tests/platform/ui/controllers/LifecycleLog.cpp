/*
 * Creates the shared log and its screens, and empties the log by a swap, so its holders stay
 * attached to it.
 */
#include "LifecycleLog.h"

namespace testui {

Log newLog() {
    return std::make_shared<std::vector<std::string>>();
}

std::shared_ptr<LoggingController> screen(const std::string& name, const Log& log) {
    return ui::ViewController::create<LoggingController>(name, log);
}

std::vector<std::string> drain(const Log& log) {
    std::vector<std::string> out;
    out.swap(*log);
    return out;
}

}  // namespace testui
