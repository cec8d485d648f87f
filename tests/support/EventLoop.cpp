/*
 * Runs the Qt loop in short slices, until a condition holds or for a set time.
 */
#include "tests/support/EventLoop.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QThread>

namespace testsupport {

namespace {

void processFor(int ms) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, ms);
    // Outside exec(), processEvents leaves deleteLater() objects alone, so they are deleted here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace

bool waitUntil(std::function<bool()> condition, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        // Asks once more, as the condition may have come true since the check above.
        if (deadline.hasExpired()) return condition();
        processFor(5);
        // processEvents returns at once when nothing is pending; don't spin the CPU.
        QThread::msleep(1);
    }
    return true;
}

void spinEventLoop(int ms) {
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        processFor(5);
        QThread::msleep(1);
    }
}

}  // namespace testsupport
