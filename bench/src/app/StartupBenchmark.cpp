// Start-up to the first painted frame: the app binary (--quit-after-first-frame) beside a bare
// Qt window, each timed from spawning the process until it has exited, under the offscreen
// platform. The app's configuration points its servers at a loopback port that refuses
// connections: what is measured is the way to the first frame, not the network.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "AppProcess.h"

namespace {

using benchapp::runToExit;

void timeRuns(benchmark::State& state, const std::vector<std::string>& args) {
    // One untimed run first: the libraries and fonts come from the page cache, as on a machine
    // that has started the program before.
    if (runToExit(args) != 0) {
        state.SkipWithError(("cannot run " + args.front()).c_str());
        return;
    }
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const int status = runToExit(args);
        const auto end = std::chrono::steady_clock::now();
        if (status != 0) {
            state.SkipWithError((args.front() + " exited with " + std::to_string(status)).c_str());
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
}

void AppToFirstFrame(benchmark::State& state) {
    benchapp::RefusedConfig config;
    if (!config.ok()) {
        state.SkipWithError("cannot prepare the configuration");
        return;
    }
    // The home is made by the untimed run: later starts find it, as a user's do.
    std::vector<std::string> args = config.appArguments();
    args.push_back("--quit-after-first-frame");
    timeRuns(state, args);
}

void BareQtWindowToFirstFrame(benchmark::State& state) {
    timeRuns(state, {benchapp::bareWindowBinary()});
}

BENCHMARK(AppToFirstFrame)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BareQtWindowToFirstFrame)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return benchapp::runBenchmarks(argc, argv);
}
