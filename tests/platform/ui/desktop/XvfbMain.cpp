#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QTemporaryDir>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "platform/core/AppHome.h"
#include "tests/platform/ui/desktop/XvfbMain.h"
#include "tests/support/XvfbServer.h"

namespace {
bool xServer = false;
}  // namespace

bool desktopTests::hasXServer() {
    return xServer;
}

// The main of the tests that need a real X window: a private Xvfb, the Qt application on the
// xcb platform against it, and an app home in a fresh temporary folder. Without Xvfb the tests
// skip.
int main(int argc, char** argv) {
    std::signal(SIGPIPE, SIG_IGN);
    testing::InitGoogleTest(&argc, argv);

    testsupport::XvfbServer xvfb;
    if (xvfb.start()) {
        qputenv("DISPLAY", QByteArray::fromStdString(xvfb.display()));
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
    return status;
}
