#include "tests/support/XTools.h"

#include <gtest/gtest.h>

#include <QProcess>

#include "tests/support/EventLoop.h"

namespace testsupport {

std::string runTool(const QString& program, const QStringList& arguments, const QByteArray& input) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted(30000)) {
        ADD_FAILURE() << program.toStdString() << " did not start";
        return {};
    }
    if (!input.isEmpty()) process.write(input);
    process.closeWriteChannel();
    EXPECT_TRUE(waitUntil([&] { return process.state() == QProcess::NotRunning; }, 30000))
        << program.toStdString() << " " << arguments.join(' ').toStdString();
    return process.readAllStandardOutput().toStdString();
}

std::string xdotool(const QStringList& arguments) {
    return runTool(QStringLiteral("xdotool"), arguments);
}

}  // namespace testsupport
