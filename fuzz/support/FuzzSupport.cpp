/*
 * Reports a broken invariant on stderr and aborts the run, and swaps the log for silence.
 */
#include <cstdio>
#include <cstdlib>

#include "fuzz/support/FuzzTarget.h"
#include "platform/core/Log.h"

namespace fuzz {

void fail(const char* what) {
    std::fprintf(stderr, "fuzz invariant broken: %s\n", what);
    std::abort();
}

void quietLog() {
    core::setLogSink([](const std::string&) {});
}

}  // namespace fuzz
