#include <gtest/gtest.h>

#include <QCoreApplication>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "tests/e2e/desktop/DesktopMain.h"
#include "tests/support/XvfbServer.h"

namespace {
std::string xDisplay;
testsupport::XvfbServer* xServer = nullptr;
}  // namespace

bool desktopE2e::hasXServer() {
    return !xDisplay.empty();
}

std::string desktopE2e::display() {
    return xDisplay;
}

std::string desktopE2e::xServerState() {
    return xServer ? xServer->state() : "no X server";
}

// The main of the scenarios in a real window: a private Xvfb that every app of the run shows
// its window on; the tests skip without one.
int main(int argc, char** argv) {
    std::signal(SIGPIPE, SIG_IGN);
    testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    testsupport::XvfbServer xvfb;
    if (xvfb.start()) {
        xDisplay = xvfb.display();
        xServer = &xvfb;
        // xdotool and xclip, run by the tests, work on that server.
        qputenv("DISPLAY", QByteArray::fromStdString(xDisplay));
    } else {
        fprintf(stderr, "no Xvfb: the desktop scenarios skip\n");
    }
    const int result = RUN_ALL_TESTS();
    xServer = nullptr;
    return result;
}
