#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/core/FreedMemory.h"
#include "platform/core/Scheduler.h"
#include "tests/support/EventLoop.h"

using core::BackgroundQueue;
using core::FreedMemory;

namespace {

// Anonymous resident memory of this process in MB (the heap and the threads' arenas).
double anonymousMb() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("RssAnon:", 0) == 0) return std::stod(line.substr(8)) / 1024;
    return -1;
}

// Small pieces, as a parse or a decode leaves them: a heap the size of a burst, all of it free
// but for one piece at its end, which keeps the C library from shrinking it by itself.
std::unique_ptr<char[]> burstLeavingOnePieceAtTheEnd(int mb) {
    std::vector<std::unique_ptr<char[]>> pieces;
    pieces.reserve(mb * 256);
    for (int i = 0; i < mb * 256; ++i) {
        pieces.emplace_back(new char[4000]);
        pieces.back()[0] = pieces.back()[3999] = char(i);  // resident, not only reserved
    }
    auto last = std::move(pieces.back());
    pieces.pop_back();
    return last;
}

}  // namespace

// Eight jobs on background threads, each leaving 6 MB of free heap behind, then a burst of
// marks from every thread: the pages go back once, after the last of them, and not again while
// nothing happens.
TEST(FreedMemoryTest, ABurstsFreePagesGoBackOnceWhenItIsQuiet) {
    testsupport::spinEventLoop(FreedMemory::kQuietMs + 200);  // what earlier tests left goes first
    const double before = anonymousMb();
    const int releasesBefore = FreedMemory::releases();
    std::mutex mutex;
    std::vector<std::unique_ptr<char[]>> lastPieces;
    int done = 0;
    for (int job = 0; job < 8; ++job) {
        BackgroundQueue::run<int>(
            [&] {
                auto last = burstLeavingOnePieceAtTheEnd(6);
                std::lock_guard lock(mutex);
                lastPieces.push_back(std::move(last));
                return 0;
            },
            [&](int) { ++done; });
    }
    BackgroundQueue::waitForIdle();
    ASSERT_EQ(done, 8);
    for (int i = 0; i < 20; ++i) FreedMemory::releaseSoon();
    const double afterBurst = anonymousMb();

    ASSERT_TRUE(testsupport::waitUntil([&] { return FreedMemory::releases() > releasesBefore; }));
    EXPECT_EQ(FreedMemory::releases(), releasesBefore + 1);
#if !defined(__SANITIZE_ADDRESS__)  // the sanitizer's allocator keeps freed memory in quarantine
    // At least one job's heap (the pool's threads each reuse their own for the next job).
    EXPECT_GT(afterBurst - before, 5) << "the burst should have left its heap resident";
    EXPECT_LT(anonymousMb() - before, (afterBurst - before) / 3) << "the free pages should have gone back";
#else
    (void)afterBurst;
    (void)before;
#endif

    testsupport::spinEventLoop(FreedMemory::kQuietMs + 500);
    EXPECT_EQ(FreedMemory::releases(), releasesBefore + 1) << "nothing happened: nothing to give back";
}
