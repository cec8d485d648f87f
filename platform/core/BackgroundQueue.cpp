#include <QCoreApplication>
#include <QThreadPool>

#include <atomic>
#include <exception>

#include "platform/core/FreedMemory.h"
#include "platform/core/Log.h"
#include "platform/core/Scheduler.h"

namespace core {

namespace {

QThreadPool& pool() {
    // Never destroyed, so jobs still running at exit do not race its destructor. As the
    // application goes, jobs not yet started are dropped and running ones are waited for:
    // Qt's plugins (the image readers of a photo being decoded) are unloaded after it.
    static auto* p = [] {
        qAddPostRoutine([] {
            pool().clear();
            pool().waitForDone();
        });
        return new QThreadPool;
    }();
    return *p;
}

// Jobs whose continuation has not yet run on the main thread.
std::atomic<int> outstanding{0};

}  // namespace

void BackgroundQueue::runVoid(std::function<void()> work, std::function<void()> done) {
    ++outstanding;
    pool().start([work = std::move(work), done = std::move(done)]() mutable {
        try {
            if (work) work();
        } catch (const std::exception& e) {
            debugLog(std::string("BackgroundQueue: job failed: ") + e.what());
        } catch (...) {
            debugLog("BackgroundQueue: job failed");
        }
        if (!QCoreApplication::instance()) {
            --outstanding;
            return;
        }
        Scheduler::post([done = std::move(done)] {
            --outstanding;
            if (done) done();
            FreedMemory::releaseSoon();
        });
    });
}

int BackgroundQueue::pending() {
    return outstanding.load();
}

void BackgroundQueue::waitForIdle() {
    auto* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread()) {
        pool().waitForDone();
        return;
    }
    while (outstanding.load() > 0) {
        pool().waitForDone(5);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

}  // namespace core
