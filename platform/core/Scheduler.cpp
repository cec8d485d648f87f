#include "platform/core/Scheduler.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

#include <map>
#include <unordered_map>
#include <utility>

#include "platform/core/Log.h"

namespace core {

namespace {

bool offMainThread() {
    auto* app = QCoreApplication::instance();
    return app && QThread::currentThread() != app->thread();
}

long long realNow() {
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return clock.elapsed();
}

}  // namespace

// Main-thread state of the scheduler. Everything here is touched on the main thread only;
// calls from other threads are posted there first.
struct SchedulerImpl {
    using Key = std::pair<long long, unsigned long long>;  // due time, order of scheduling
    struct Entry {
        std::function<void()> call;  // a delayed call, or
        std::weak_ptr<Timer> timer;  // a timer's next firing
    };

    bool manual = false;
    long long manualNow = 0;
    unsigned long long nextOrder = 1;
    std::map<Key, Entry> queue;  // manual clock
    std::size_t manualCalls = 0;
    std::size_t realCalls = 0;
    std::unordered_map<Timer*, std::shared_ptr<Timer>> live;

    static SchedulerImpl& get() {
        // Never destroyed: timers still scheduled at exit must not run their captures'
        // destructors after other statics are gone.
        static auto* impl = new SchedulerImpl;
        return *impl;
    }

    long long now() const { return manual ? manualNow : realNow(); }

    void addCall(long long delay, std::function<void()> fn) {
        if (manual) {
            queue.emplace(Key{manualNow + std::max(0LL, delay), nextOrder++}, Entry{std::move(fn), {}});
            ++manualCalls;
            return;
        }
        auto* app = QCoreApplication::instance();
        if (!app) {
            debugLog("Scheduler: no application object; delayed call dropped");
            return;
        }
        ++realCalls;
        QTimer::singleShot(std::chrono::milliseconds(std::max(0LL, delay)), app, [fn = std::move(fn)] {
            --get().realCalls;
            fn();
        });
    }

    void arm(const std::shared_ptr<Timer>& timer) {
        live[timer.get()] = timer;
        if (manual) {
            armManual(*timer);
        } else {
            armReal(timer);
        }
    }

    void armManual(Timer& timer) {
        // A repeating timer with no interval would fire forever within one step.
        long long interval = std::max<long long>(timer.interval_.count(), timer.repeats_ ? 1 : 0);
        timer.due_ = manualNow + interval;
        timer.order_ = nextOrder++;
        queue.emplace(Key{timer.due_, timer.order_}, Entry{{}, timer.weak_from_this()});
    }

    void armReal(const std::shared_ptr<Timer>& timer) {
        auto* qtimer = new QTimer();
        qtimer->setSingleShot(!timer->repeats_);
        qtimer->setInterval(timer->interval_);
        std::weak_ptr<Timer> weak = timer;
        QObject::connect(qtimer, &QTimer::timeout, [weak] {
            if (auto t = weak.lock()) t->fire();
        });
        timer->handle_ = qtimer;
        qtimer->start();
    }

    void disarm(Timer& timer) {
        if (timer.handle_) {
            auto* qtimer = static_cast<QTimer*>(timer.handle_);
            timer.handle_ = nullptr;
            qtimer->stop();
            // It may be inside its own timeout signal right now.
            qtimer->deleteLater();
        }
        if (timer.order_) {
            queue.erase(Key{timer.due_, timer.order_});
            timer.order_ = 0;
        }
    }

    void forget(Timer& timer) {
        disarm(timer);
        live.erase(&timer);
    }

    void switchClock(bool toManual) {
        if (manual == toManual) return;
        // Timers carry over to the new clock, due one interval from now; delayed calls still
        // waiting on the manual clock go to the real one with the time they had left.
        std::vector<std::shared_ptr<Timer>> timers;
        for (auto& [ptr, timer] : live) {
            disarm(*timer);
            timers.push_back(timer);
        }
        std::vector<std::pair<long long, std::function<void()>>> calls;
        for (auto& [key, entry] : queue) {
            if (entry.call) calls.emplace_back(key.first - manualNow, std::move(entry.call));
        }
        queue.clear();
        manualCalls = 0;
        manual = toManual;
        for (auto& timer : timers) arm(timer);
        for (auto& [delay, fn] : calls) addCall(delay, std::move(fn));
    }

    void advance(long long step) {
        if (!manual) {
            debugLog("Scheduler: advance() needs the manual clock");
            return;
        }
        const long long target = manualNow + std::max(0LL, step);
        while (!queue.empty() && queue.begin()->first.first <= target) {
            auto node = queue.extract(queue.begin());
            manualNow = std::max(manualNow, node.key().first);
            Entry& entry = node.mapped();
            if (entry.call) {
                --manualCalls;
                entry.call();
                continue;
            }
            auto timer = entry.timer.lock();
            if (!timer || !timer->valid_) continue;
            timer->order_ = 0;
            if (timer->repeats_) armManual(*timer);
            timer->fire();
        }
        manualNow = target;
    }
};

// ---- Scheduler

void Scheduler::post(std::function<void()> fn) {
    auto* app = QCoreApplication::instance();
    if (!app) {
        debugLog("Scheduler: no application object; posted call dropped");
        return;
    }
    QMetaObject::invokeMethod(app, std::move(fn), Qt::QueuedConnection);
}

void Scheduler::after(Millis delay, std::function<void()> fn) {
    if (offMainThread()) {
        post([delay, fn = std::move(fn)]() mutable { after(delay, std::move(fn)); });
        return;
    }
    SchedulerImpl::get().addCall(delay.count(), std::move(fn));
}

long long Scheduler::nowMillis() {
    return SchedulerImpl::get().now();
}

void Scheduler::useManualClock() {
    SchedulerImpl::get().switchClock(true);
}
void Scheduler::useRealClock() {
    SchedulerImpl::get().switchClock(false);
}
bool Scheduler::manualClock() {
    return SchedulerImpl::get().manual;
}
void Scheduler::advance(Millis step) {
    SchedulerImpl::get().advance(step.count());
}

std::size_t Scheduler::pendingTimers() {
    const auto& s = SchedulerImpl::get();
    return s.live.size() + s.manualCalls + s.realCalls;
}

// ---- Timer

Timer::Timer(Scheduler::Millis interval, bool repeats, std::function<void()> fn)
    : interval_(interval), repeats_(repeats), fn_(std::move(fn)) {}

Timer::~Timer() {
    if (handle_) static_cast<QTimer*>(handle_)->deleteLater();
}

std::shared_ptr<Timer> Timer::scheduled(Scheduler::Millis interval, bool repeats, std::function<void()> fn) {
    auto timer = std::make_shared<Timer>(interval, repeats, std::move(fn));
    if (offMainThread()) {
        Scheduler::post([timer] {
            if (timer->valid_) SchedulerImpl::get().arm(timer);
        });
    } else {
        SchedulerImpl::get().arm(timer);
    }
    return timer;
}

void Timer::invalidate() {
    if (!valid_) return;
    valid_ = false;
    auto keep = weak_from_this().lock();  // the scheduler may hold the last reference
    SchedulerImpl::get().forget(*this);
    // Lets go of what the callback holds; it may hold the timer's owner.
    auto released = std::move(fn_);
    fn_ = nullptr;
}

void Timer::fire() {
    if (!valid_) return;
    auto keep = weak_from_this().lock();
    if (repeats_) {
        auto fn = fn_;  // the callback may invalidate the timer while it runs
        if (fn) fn();
        return;
    }
    auto fn = std::move(fn_);
    invalidate();
    if (fn) fn();
}

}  // namespace core
