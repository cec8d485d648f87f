#include <csignal>
#include <cstdlib>

#include <gtest/gtest.h>
#include <QGuiApplication>
#include <QTemporaryDir>

#ifdef PARENTS_TEST_SUPPORT_HAS_CORE
#include "platform/core/AppHome.h"
#endif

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
#ifdef PARENTS_TEST_SUPPORT_HAS_CORE
    core::AppHome::setRoot(home.path().toStdString());
#endif
    return RUN_ALL_TESTS();
}
