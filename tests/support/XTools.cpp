/*
 * Runs command-line tools and turns pointer gestures into xdotool arguments. The drag starts one
 * process per action, the flick puts the whole gesture into one command line; both get their
 * coordinates through the caller's PointerTarget.
 */
#include "tests/support/XTools.h"

#include <gtest/gtest.h>

#include <QProcess>

#include "tests/support/EventLoop.h"

namespace testsupport {

std::string runTool(const QString& program, const QStringList& arguments, const QByteArray& input) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted(kWaitLimitMs)) {
        ADD_FAILURE() << program.toStdString() << " did not start";
        return {};
    }
    if (!input.isEmpty()) process.write(input);
    // A tool that reads its input to the end would otherwise wait for more. What was written is
    // still delivered first.
    process.closeWriteChannel();
    EXPECT_TRUE(waitUntil([&] { return process.state() == QProcess::NotRunning; }))
        << program.toStdString() << " " << arguments.join(' ').toStdString();
    return process.readAllStandardOutput().toStdString();
}

std::string xdotool(const QStringList& arguments) {
    return runTool(QStringLiteral("xdotool"), arguments);
}

void xdotoolDrag(const PointerTarget& at, double fromX, double fromY, double toX, double toY, int steps) {
    // --sync makes xdotool wait until the pointer has moved, so the button goes down at the start
    // point.
    xdotool(QStringList{QStringLiteral("mousemove"), QStringLiteral("--sync")} + at(fromX, fromY));
    xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
    for (int i = 1; i <= steps; ++i) {
        // From 0 to 100 in 4 steps goes to 25, 50, 75 and 100.
        xdotool(QStringList{QStringLiteral("mousemove"), QStringLiteral("--sync")} +
                at(fromX + (toX - fromX) * i / steps, fromY + (toY - fromY) * i / steps));
    }
    xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
}

void xdotoolFlick(const PointerTarget& at, double fromX, double fromY, double toX, double toY,
                  const QStringList& then) {
    constexpr int kSteps = 6;
    QStringList arguments = QStringList{QStringLiteral("mousemove")} + at(fromX, fromY);
    arguments << QStringLiteral("mousedown") << QStringLiteral("1");
    for (int i = 1; i <= kSteps; ++i) {
        // Six pauses of 15 ms make the throw last about 90 ms.
        arguments << QStringLiteral("sleep") << QStringLiteral("0.015") << QStringLiteral("mousemove");
        arguments += at(fromX + (toX - fromX) * i / kSteps, fromY + (toY - fromY) * i / kSteps);
    }
    arguments << QStringLiteral("mouseup") << QStringLiteral("1");
    xdotool(arguments + then);
}

}  // namespace testsupport
