/*
 * Starts a dbus-daemon as a child process and reads its address from its standard output. The
 * constructor blocks until the address is there or something fails, and leaves the reason in
 * problem_.
 */
#include "tests/support/dbus/PrivateSessionBus.h"

#include <QDeadlineTimer>

namespace testsupport {

PrivateSessionBus::PrivateSessionBus() {
    if (!folder_.isValid()) {
        problem_ = "no temporary folder for the bus";
        return;
    }
    daemon_.setProgram("dbus-daemon");
    // Without forking the daemon stays the process that QProcess watches and can stop.
    daemon_.setArguments({"--session", "--nofork", "--nopidfile", "--print-address=1",
                          "--address=unix:dir=" + folder_.path()});
    daemon_.setProcessChannelMode(QProcess::SeparateChannels);
    daemon_.start();
    if (!daemon_.waitForStarted(30000)) {
        problem_ = "dbus-daemon did not start: " + daemon_.errorString().toStdString();
        return;
    }
    // The daemon prints its address once it listens.
    QDeadlineTimer deadline(30000);
    QByteArray printed;
    // Output may come in pieces, so they're gathered until a line is complete, the time is up or
    // the daemon has ended.
    while (!printed.contains('\n') && !deadline.hasExpired() && daemon_.state() == QProcess::Running) {
        daemon_.waitForReadyRead(100);
        printed += daemon_.readAllStandardOutput();
    }
    address_ = printed.left(printed.indexOf('\n')).trimmed().toStdString();
    if (address_.empty())
        problem_ = "dbus-daemon printed no address: " + daemon_.readAllStandardError().toStdString();
}

PrivateSessionBus::~PrivateSessionBus() {
    if (daemon_.state() == QProcess::NotRunning) return;
    daemon_.terminate();
    // A daemon that ignores the polite request for ten seconds is killed.
    if (!daemon_.waitForFinished(10000)) daemon_.kill();
    daemon_.waitForFinished(10000);
}

}  // namespace testsupport
