/*
 * Starts the process, runs the event loop around one window and returns the exit status. Options
 * are parsed before Qt exists, so a bad command line ends with 2 and a help request with 0; failed
 * preparation ends with 1. After that the window is dressed and placed and the screens are
 * registered before the app is launched and the window shown. When the loop ends, the window's
 * placement is kept first, while the host still exists, and shutdown follows.
 */
#include <sys/stat.h>

#include <QGuiApplication>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/ui/host/Automation.h"
#include "platform/ui/host/WindowHost.h"
#include "src/app/AppDelegate.h"
#include "src/app/AppOptions.h"
#include "src/app/AppStartup.h"
#include "src/app/AutomationCommands.h"

int main(int argc, char** argv) {
    // Whatever the app or a library creates (caches, Qt's files) is the user's alone.
    ::umask(077);
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    const auto options = AppOptions::parse(args, &error);
    if (!options) {
        std::fprintf(stderr, "parents: %s\n%s", error.c_str(), AppOptions::usage().c_str());
        return 2;
    }
    if (options->help) {
        std::fputs(AppOptions::usage().c_str(), stdout);
        return 0;
    }

    // Must come before the application object, because Qt picks its platform plugin while that
    // object is constructed.
    AppStartup::chooseQtPlatform();
    QGuiApplication application(argc, argv);
    if (error = AppStartup::prepare(*options); !error.empty()) {
        std::fprintf(stderr, "parents: %s\n", error.c_str());
        return 1;
    }

    int status = 0;
    {
        ui::WindowHost host(options->size);
        AppStartup::dressWindow(host, options->profile);
        AppStartup::dressBanners(options->profile);
        AppStartup::placeWindow(host);
        AppStartup::registerScreens();
        AppDelegate& app = AppStartup::launch();
        // The app is active while its window is the desktop's active one.
        QObject::connect(host.qwindow(), &QWindow::activeChanged, [&app, &host] {
            if (host.isActive())
                app.applicationDidBecomeActive();
            else
                app.applicationWillResignActive();
        });
        host.show();
        // The signal above reports changes only, so a window that is already active at this point
        // is told to the app directly.
        if (host.isActive()) app.applicationDidBecomeActive();

        // With the option set, this looks every millisecond whether the host has repainted and
        // then ends the loop with 0; otherwise it is never started.
        QTimer firstFrame;
        if (options->quitAfterFirstFrame) {
            QObject::connect(&firstFrame, &QTimer::timeout, [&host] {
                if (host.repaintCount() > 0) QCoreApplication::exit(0);
            });
            firstFrame.start(1);
        }
        if (!options->automation.empty()) {
            // "idle" also waits for the server's replies and the chat service's work.
            AutomationCommands::install();
            ui::Automation::runWhenStarted(options->automation, &host);
        }
        status = application.exec();
        AppStartup::keepWindowPlacement(host);
        AppStartup::shutdown();
    }
    return status;
}
