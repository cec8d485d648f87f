#include "tests/support/XvfbServer.h"

namespace testsupport {

XvfbServer::~XvfbServer() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.terminate();
    process_.waitForFinished(3000);
}

bool XvfbServer::start() {
    process_.setProgram(QStringLiteral("Xvfb"));
    // The display number comes on standard output.
    process_.setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                           QStringLiteral("0"), QStringLiteral("1024x768x24"), QStringLiteral("-nolisten"),
                           QStringLiteral("tcp")});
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

}  // namespace testsupport
