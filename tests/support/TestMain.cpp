#include <csignal>
#include <cstdio>
#include <cstdlib>

#include <gtest/gtest.h>
#include <QGuiApplication>
#include <QTemporaryDir>

#include "platform/core/AppHome.h"

// The main of every test binary: a Qt application on the offscreen platform and an app home
// in a fresh temporary folder, so no test touches the user's data.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // A peer closing a socket must fail the write, not end the test run.
    std::signal(SIGPIPE, SIG_IGN);
    testing::InitGoogleTest(&argc, argv);
    QGuiApplication app(argc, argv);

    QTemporaryDir home;
    if (!home.isValid()) {
        fprintf(stderr, "cannot create a temporary app home\n");
        return EXIT_FAILURE;
    }
    core::AppHome::setRoot(home.path().toStdString());
    return RUN_ALL_TESTS();
}
