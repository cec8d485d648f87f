/*
 * Sends each debug line to a sink if one is set, else to standard error, and lets trace lines
 * through only while a flag is on. One mutex guards both the sink and the writing; the flag is a
 * separate atomic.
 */
#include "platform/core/Log.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

std::atomic<bool>& tracing() {
    // The environment is read once, on first use; after that only setTracesEnabled() changes the
    // flag.
    static std::atomic<bool> on = [] {
        const char* value = std::getenv("PARENTS_TRACE");
        return value && *value && std::strcmp(value, "0") != 0;
    }();
    return on;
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
    // Held over the write and the flush, so lines from different threads do not mix.
    std::lock_guard lock(sinkMutex());
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

void setLogSink(std::function<void(const std::string&)> sink) {
    std::lock_guard lock(sinkMutex());
    sinkSlot() = std::move(sink);
}

void traceLog(std::string_view line) {
    if (tracesEnabled()) debugLog(line);
}

bool tracesEnabled() {
    return tracing().load();
}

void setTracesEnabled(bool enabled) {
    tracing() = enabled;
}

}  // namespace core
