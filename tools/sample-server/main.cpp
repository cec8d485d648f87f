// The sample application server: sample-server --port N --data DIR [--host 127.0.0.1]
#include <csignal>
#include <iostream>
#include <thread>

#include "platform/core/Log.h"
#include "tools/sample-server/ChatRooms.h"
#include "tools/sample-server/ChildProcess.h"
#include "tools/sample-server/SampleServer.h"
#include "tools/sample-server/ServerOptions.h"

int main(int argc, char** argv) {
    std::string error;
    const auto options = sample::ServerOptions::parse({argv + 1, argv + argc}, &error);
    if (!options) {
        std::cerr << "sample-server: " << error << "\n" << sample::ServerOptions::usage();
        return 2;
    }
    const std::string folder =
        options->dataFolder.empty() ? sample::ServerOptions::defaultDataFolder() : options->dataFolder;

    // Ctrl-C and kill end the server from a thread of its own: stopping is not signal-safe.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    sample::SampleServer server;
    server.withState(
        [&](sample::SampleState& state) { state.joins.setAcceptDelay(options->acceptJoinsAfter); });
    if (!options->newUserProgram.empty()) {
        // Started and forgotten: the kernel reaps them, and a slow one holds up no request.
        std::signal(SIGCHLD, SIG_IGN);
        server.withState([&](sample::SampleState& state) {
            state.onNewUser = [program = options->newUserProgram](const std::string& userid) {
                if (sample::startProcess(program, {userid}) < 0) {
                    core::debugLog("sample-server: cannot run " + program + " for new user " + userid);
                }
            };
        });
    }
    if (options->listUsers) {
        if (!server.loadData(folder, &error)) {
            std::cerr << "sample-server: " << error << "\n";
            return 1;
        }
        server.withState([](sample::SampleState& state) {
            for (const auto& id : state.chatUserIds()) std::cout << id << "\n";
        });
        return 0;
    }
    if (!server.bind(options->host, options->port, &error) || !server.loadData(folder, &error)) {
        std::cerr << "sample-server: " << error << "\n";
        return 1;
    }
    if (!options->chatRoomsFile.empty()) {
        std::signal(SIGCHLD, SIG_IGN);
        auto publisher =
            std::make_shared<sample::ChatRoomPublisher>(options->chatRoomsFile, options->chatRoomsProgram);
        server.withState([&](sample::SampleState& state) {
            // Applied before the server says it listens: an app that signs in at once finds
            // its rooms and their history, not an empty list filled in later.
            publisher->publish(state, true);
            state.afterChange = [publisher](const sample::SampleState& s) { publisher->publish(s, true); };
        });
    }
    std::cout << "listening on " << server.baseUrl() << std::endl;

    std::thread signalWatcher([&server, signals] {
        int signal = 0;
        sigwait(&signals, &signal);
        server.stop();
    });
    server.run();
    // run() also ends without a signal (a failed listen); wake the watcher to let it finish.
    pthread_kill(signalWatcher.native_handle(), SIGTERM);
    signalWatcher.join();
    return 0;
}
