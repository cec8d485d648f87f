#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "platform/core/AppHome.h"
#include "tests/platform/ui/desktop/XvfbMain.h"

namespace {
bool xServer = false;
}  // namespace

bool desktopTests::hasXServer() {
    return xServer;
}

// The main of the tests that need a real X window: a private Xvfb on a display it picks itself
// (so parallel runs never collide), the Qt application on the xcb platform against it, and an
// app home in a fresh temporary folder. Without Xvfb the tests skip.
int main(int argc, char** argv) {
    std::signal(SIGPIPE, SIG_IGN);
    testing::InitGoogleTest(&argc, argv);

    QProcess xvfb;
    xvfb.setProgram(QStringLiteral("Xvfb"));
    // The display number comes on standard output.
    xvfb.setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                       QStringLiteral("0"), QStringLiteral("1024x768x24"), QStringLiteral("-nolisten"),
                       QStringLiteral("tcp")});
    xvfb.start();
    QByteArray display;
    if (xvfb.waitForStarted(5000)) {
        while (!display.contains('\n') && xvfb.waitForReadyRead(10000))
            display += xvfb.readAllStandardOutput();
    }
    display = display.trimmed();
    if (!display.isEmpty()) {
        qputenv("DISPLAY", ":" + display);
        qputenv("QT_QPA_PLATFORM", "xcb");
        xServer = true;
    } else {
        fprintf(stderr, "no Xvfb: the desktop tests skip\n");
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    int status = EXIT_FAILURE;
    {
        QGuiApplication app(argc, argv);
        QTemporaryDir home;
        if (!home.isValid()) return EXIT_FAILURE;
        core::AppHome::setRoot(home.path().toStdString());
        status = RUN_ALL_TESTS();
    }
    xvfb.terminate();
    xvfb.waitForFinished(3000);
    return status;
}
