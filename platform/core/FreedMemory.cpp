#include "platform/core/FreedMemory.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <cstdlib>  // defines __GLIBC__ on the GNU C library
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "platform/core/Scheduler.h"

namespace core {

namespace {

std::atomic<int> releaseCount{0};

void release() {
#if defined(__GLIBC__)
    // Every arena, not only the top of the main heap: the background threads' arenas hold the
    // parse of large replies and the decoding of pictures.
    ::malloc_trim(0);
#endif
    ++releaseCount;
}

// On the real clock, whatever clock the app's timers follow: this is the system's business, not
// the app's. Main thread only; never destroyed, so that it never goes after the application.
void restartQuietTime() {
    static auto* timer = [] {
        auto* t = new QTimer;
        t->setSingleShot(true);
        t->setInterval(FreedMemory::kQuietMs);
        QObject::connect(t, &QTimer::timeout, release);
        return t;
    }();
    timer->start();
}

}  // namespace

void FreedMemory::releaseSoon() {
    auto* app = QCoreApplication::instance();
    if (!app) return;
    if (QThread::currentThread() == app->thread()) {
        restartQuietTime();
    } else {
        Scheduler::post(restartQuietTime);
    }
}

int FreedMemory::releases() {
    return releaseCount.load();
}

}  // namespace core
