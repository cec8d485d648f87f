/*
 * Checks timers, delayed calls, posts to the main thread and background jobs. Tests on the manual
 * clock move time with advance(), so firing times and counts are exact; those on the real clock
 * run the event loop until a condition holds or the wait gives up. Background tests check which
 * thread runs the work and which gets its result, and one starts this binary again to watch a job
 * during application exit. The clock mode is shared by the whole process, so each test selects the
 * one it needs.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QProcess>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <future>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Scheduler.h"
#include "tests/support/EventLoop.h"

using core::BackgroundQueue;
using core::Scheduler;
using core::Timer;
using namespace std::chrono_literals;

namespace {

class ManualClockTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Scheduler::useManualClock();
        // A baseline, because timers from elsewhere in the process may already be pending; tests
        // compare against it instead of zero.
        pendingBefore = Scheduler::pendingTimers();
    }
    void TearDown() override {
        EXPECT_EQ(Scheduler::pendingTimers(), pendingBefore) << "a test left timers behind";
        Scheduler::useRealClock();
    }
    std::size_t pendingBefore = 0;
    std::vector<std::string> fired;
};

}  // namespace

TEST_F(ManualClockTest, FiresOnlyInAdvanceInDueOrder) {
    const long long start = Scheduler::nowMillis();
    Scheduler::after(300ms, [&] { fired.push_back("call 300"); });
    // Due at the same moment as "call 200" but registered earlier, so it fires first. Its label
    // shows that the clock reads the due time, 200, during the callback, not the 250 being
    // advanced to.
    auto timer = Timer::scheduled(200ms, false, [&] {
        fired.push_back("timer 200 at " + std::to_string(Scheduler::nowMillis() - start));
    });
    Scheduler::after(200ms, [&] { fired.push_back("call 200"); });
    // Even a zero delay waits for advance(); nothing runs inside after().
    Scheduler::after(0ms, [&] { fired.push_back("call 0"); });
    EXPECT_TRUE(fired.empty());

    Scheduler::advance(250ms);
    EXPECT_EQ(fired, (std::vector<std::string>{"call 0", "timer 200 at 200", "call 200"}));
    EXPECT_EQ(Scheduler::nowMillis() - start, 250);
    EXPECT_FALSE(timer->isValid());

    Scheduler::advance(50ms);
    EXPECT_EQ(fired.back(), "call 300");
}

TEST_F(ManualClockTest, RepeatingTimerFiresOncePerIntervalCrossed) {
    std::vector<long long> at;
    const long long start = Scheduler::nowMillis();
    auto tick = Timer::scheduled(1000ms, true, [&] { at.push_back(Scheduler::nowMillis() - start); });
    Scheduler::advance(3500ms);
    EXPECT_EQ(at, (std::vector<long long>{1000, 2000, 3000}));
    // Brings the total to 3999 ms, just short of the fourth firing; the next millisecond reaches
    // 4000.
    Scheduler::advance(499ms);
    EXPECT_EQ(at.size(), 3u);
    Scheduler::advance(1ms);
    EXPECT_EQ(at.size(), 4u);
    tick->invalidate();
    Scheduler::advance(5000ms);
    EXPECT_EQ(at.size(), 4u);
}

TEST_F(ManualClockTest, InvalidateInsideTheCallback) {
    int count = 0;
    // Declared before it is assigned so the callback can capture it by reference and invalidate
    // its own timer.
    std::shared_ptr<Timer> timer;
    timer = Timer::scheduled(100ms, true, [&] {
        if (++count == 2) timer->invalidate();
    });
    Scheduler::advance(1000ms);
    EXPECT_EQ(count, 2);
    EXPECT_FALSE(timer->isValid());
}

// The scheduler keeps a scheduled timer and what its callback holds alive; invalidate() lets go.
TEST_F(ManualClockTest, SchedulerOwnsTheTimerUntilInvalidated) {
    auto payload = std::make_shared<int>(7);
    std::weak_ptr<int> payloadAlive = payload;
    std::weak_ptr<Timer> timerAlive;
    int count = 0;
    {
        auto timer = Timer::scheduled(10ms, true, [payload, &count] { count += *payload; });
        timerAlive = timer;
    }
    // From here only the callback's copy keeps the payload alive, so its expiry later proves the
    // callback was released.
    payload.reset();
    Scheduler::advance(20ms);
    // Two firings in 20 ms, each adding 7.
    EXPECT_EQ(count, 14);
    ASSERT_FALSE(timerAlive.expired());
    EXPECT_EQ(Scheduler::pendingTimers(), pendingBefore + 1);

    // The temporary from lock() dies at the end of this statement, so it doesn't keep the timer
    // alive for the checks below.
    timerAlive.lock()->invalidate();
    EXPECT_TRUE(timerAlive.expired());
    EXPECT_TRUE(payloadAlive.expired());
}

TEST_F(ManualClockTest, CallsScheduledFromCallbacksFireWithinTheSameStep) {
    Scheduler::after(100ms, [&] {
        fired.push_back("first");
        Scheduler::after(100ms, [&] { fired.push_back("second"); });
        Scheduler::after(1000ms, [&] { fired.push_back("later"); });
    });
    // "second" is due at 100 + 100 = 200 ms, counted from the firing of "first", and so falls
    // within this step. "later" is due at 1100 ms.
    Scheduler::advance(250ms);
    EXPECT_EQ(fired, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(Scheduler::pendingTimers(), pendingBefore + 1);
    // Lets "later" fire, so that TearDown finds no timer left over.
    Scheduler::advance(1000ms);
}

TEST_F(ManualClockTest, FireNowKeepsARepeatingSchedule) {
    int count = 0;
    auto timer = Timer::scheduled(100ms, true, [&] { ++count; });
    // Fires once by hand at time 0. The scheduled firing at 100 ms still comes, which makes 2.
    timer->fire();
    Scheduler::advance(100ms);
    EXPECT_EQ(count, 2);
    timer->invalidate();
    timer->fire();
    EXPECT_EQ(count, 2);
}

TEST_F(ManualClockTest, TimersCarryOverToTheRealClock) {
    int count = 0;
    auto timer = Timer::scheduled(10ms, true, [&] { ++count; });
    Scheduler::useRealClock();
    EXPECT_TRUE(testsupport::waitUntil([&] { return count >= 2; }));
    Scheduler::useManualClock();
    // Sampled after the switch back, since the number of real-time firings isn't fixed. The 30 ms
    // step then adds exactly three.
    const int before = count;
    Scheduler::advance(30ms);
    EXPECT_EQ(count, before + 3);
    timer->invalidate();
}

TEST(RealClockTest, PostFromAnotherThreadRunsOnTheMainThread) {
    Scheduler::useRealClock();
    QThread* ranOn = nullptr;
    std::thread worker([&] { Scheduler::post([&] { ranOn = QThread::currentThread(); }); });
    // The worker has ended before the event loop is run, so the posted call can't depend on that
    // thread still living.
    worker.join();
    ASSERT_TRUE(testsupport::waitUntil([&] { return ranOn != nullptr; }));
    EXPECT_EQ(ranOn, QCoreApplication::instance()->thread());
}

TEST(RealClockTest, DelayedCallsAndTimersRun) {
    Scheduler::useRealClock();
    const std::size_t before = Scheduler::pendingTimers();
    bool called = false;
    int ticks = 0;
    Scheduler::after(5ms, [&] { called = true; });
    auto timer = Timer::scheduled(5ms, true, [&] { ++ticks; });
    EXPECT_EQ(Scheduler::pendingTimers(), before + 2);
    ASSERT_TRUE(testsupport::waitUntil([&] { return called && ticks >= 3; }));
    timer->invalidate();
    // The delayed call left the count when it ran, and the timer when it was invalidated.
    EXPECT_EQ(Scheduler::pendingTimers(), before);
}

TEST(BackgroundQueueTest, WorkOffTheMainThreadResultOnIt) {
    QThread* main = QCoreApplication::instance()->thread();
    std::vector<int> results;
    bool workOnMain = false;
    for (int i = 0; i < 8; ++i) {
        // Completions run on the main thread, so they append to the results without a lock.
        BackgroundQueue::run<int>(
            [i, main, &workOnMain] {
                if (QThread::currentThread() == main) workOnMain = true;
                return i * i;
            },
            [&results, main](int r) {
                EXPECT_EQ(QThread::currentThread(), main);
                results.push_back(r);
            });
    }
    BackgroundQueue::waitForIdle();
    EXPECT_FALSE(workOnMain);
    // Jobs may finish in any order, so the results are sorted before comparing.
    std::sort(results.begin(), results.end());
    EXPECT_EQ(results, (std::vector<int>{0, 1, 4, 9, 16, 25, 36, 49}));
}

// A job still running as the application goes (a photo decoding when the app quits) finishes
// before Qt unloads the image readers it uses: the process ends normally, the job done. The
// application of this test binary goes in a child process of its own.
TEST(BackgroundQueueTest, AJobRunningAsTheAppGoesFinishesFirst) {
    // Only the child process enters this block; the parent skips it and starts the child below
    // with the variable set.
    if (qEnvironmentVariableIsSet("PARENTS_TEST_JOB_AT_EXIT")) {
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(QImage(8, 6, QImage::Format_RGB32).save(&buffer, "JPG"));
        // Told by a routine of the application's end, which runs before the queue's own.
        static std::promise<void> going;
        BackgroundQueue::runVoid(
            [jpeg, gone = going.get_future().share()] {
                // The wait is bounded so that a signal that fails to come can't hang the child.
                // The job then prints nothing, and the parent's output check fails.
                if (gone.wait_for(60s) != std::future_status::ready) return;
                // It stays until this job is done.
                bool waited = true;
                // Watches for up to a second whether the application object disappears. If it
                // does, the job reports "went on" instead of "waited".
                const auto end = std::chrono::steady_clock::now() + 1s;
                while (waited && std::chrono::steady_clock::now() < end) {
                    waited = QCoreApplication::instance() != nullptr;
                    std::this_thread::sleep_for(1ms);
                }
                const QImage image = QImage::fromData(jpeg, "JPG");
                std::printf("decoded %dx%d, the app %s\n", image.width(), image.height(),
                            waited ? "waited" : "went on");
                std::fflush(stdout);
            },
            {});
        // Qt calls these routines in reverse order of adding, so this one is added after the job
        // is queued. It takes a plain function pointer, hence a lambda without captures that
        // reaches the static promise.
        qAddPostRoutine([] { going.set_value(); });
        return;
    }
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("PARENTS_TEST_JOB_AT_EXIT", "1");
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=BackgroundQueueTest.AJobRunningAsTheAppGoesFinishesFirst"});
    // Two minutes is longer than the job's own 60-second wait, so the child can end by itself
    // before the parent gives up.
    ASSERT_TRUE(child.waitForFinished(120000));
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0);
    EXPECT_TRUE(child.readAllStandardOutput().contains("decoded 8x6, the app waited"));
}

TEST(BackgroundQueueTest, AFailingJobStillCompletes) {
    bool done = false;
    // The exception must stay inside the queue, and the completion must still run.
    BackgroundQueue::runVoid([] { throw std::runtime_error("disk full"); }, [&] { done = true; });
    BackgroundQueue::waitForIdle();
    EXPECT_TRUE(done);
}
