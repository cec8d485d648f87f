#include "tests/support/XvfbServer.h"

namespace testsupport {

XvfbServer::~XvfbServer() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.terminate();
    process_.waitForFinished(3000);
}

bool XvfbServer::start() {
    process_.setProgram(QStringLiteral("Xvfb"));
    // The display number comes on standard output. Without -noreset the server starts over each
    // time its last client leaves, and the next test's app, connecting meanwhile, finds no display.
    process_.setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                           QStringLiteral("0"), QStringLiteral("1024x768x24"), QStringLiteral("-nolisten"),
                           QStringLiteral("tcp"), QStringLiteral("-noreset")});
    process_.start();
    QByteArray number;
    if (process_.waitForStarted(5000)) {
        while (!number.contains('\n') && process_.waitForReadyRead(10000))
            number += process_.readAllStandardOutput();
    }
    number = number.trimmed();
    if (number.isEmpty()) return false;
    display_ = ":" + number.toStdString();
    return true;
}

std::string XvfbServer::state() {
    const std::string said = process_.readAllStandardError().trimmed().right(2000).toStdString();
    std::string state = "Xvfb on " + display_;
    if (process_.state() != QProcess::NotRunning)
        state += " runs";
    else if (process_.exitStatus() == QProcess::CrashExit)
        state += " was killed or crashed";
    else
        state += " has ended with status " + std::to_string(process_.exitCode());
    return said.empty() ? state : state + "; it said: " + said;
}

}  // namespace testsupport
