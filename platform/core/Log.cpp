#include "platform/core/Log.h"

#include <cstdio>
#include <mutex>

namespace core {

namespace {

std::mutex& sinkMutex() {
    static std::mutex m;
    return m;
}

std::function<void(const std::string&)>& sinkSlot() {
    static std::function<void(const std::string&)> sink;
    return sink;
}

}  // namespace

void debugLog(std::string_view line) {
    std::function<void(const std::string&)> sink;
    {
        std::lock_guard lock(sinkMutex());
        sink = sinkSlot();
    }
    if (sink) {
        // Outside the lock: a sink may log in turn.
        sink(std::string(line));
        return;
    }
    std::string text(line);
    text += '\n';
    std::lock_guard lock(sinkMutex());
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

void setLogSink(std::function<void(const std::string&)> sink) {
    std::lock_guard lock(sinkMutex());
    sinkSlot() = std::move(sink);
}

}  // namespace core
