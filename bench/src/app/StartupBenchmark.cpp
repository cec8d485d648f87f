// Start-up to the first painted frame: the app binary (--quit-after-first-frame) beside a bare
// Qt window, under the offscreen platform, each timed from spawning the process until it has
// exited. The runs alternate (app, window, app, window...), so whatever else the machine does
// falls on both alike; reported are the medians of both and their ratio. The app's
// configuration points its servers at a loopback port that refuses connections: what is
// measured is the way to the first frame, not the network.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "AppProcess.h"

namespace {

using benchapp::runToExit;

// Seconds one run took; negative when it failed.
double timedRun(const std::vector<std::string>& args) {
    const auto start = std::chrono::steady_clock::now();
    const int status = runToExit(args);
    const auto end = std::chrono::steady_clock::now();
    return status == 0 ? std::chrono::duration<double>(end - start).count() : -1;
}

void StartUpBesideABareWindow(benchmark::State& state) {
    benchapp::RefusedConfig config;
    if (!config.ok()) {
        state.SkipWithError("cannot prepare the configuration");
        return;
    }
    std::vector<std::string> app = config.appArguments();
    app.push_back("--quit-after-first-frame");
    std::vector<std::string> bare = {benchapp::bareWindowBinary()};
    // One untimed run of each first: the libraries and fonts come from the page cache, as on a
    // machine that has started the program before, and the app finds the home it made.
    for (const std::vector<std::string>* args : {&app, &bare}) {
        if (runToExit(*args) != 0) {
            state.SkipWithError(("cannot run " + args->front()).c_str());
            return;
        }
    }
    std::vector<double> appTimes, bareTimes;
    for (auto _ : state) {
        const double a = timedRun(app);
        const double b = timedRun(bare);
        if (a < 0 || b < 0) {
            state.SkipWithError("a run failed");
            return;
        }
        appTimes.push_back(a);
        bareTimes.push_back(b);
        state.SetIterationTime(a);
    }
    const double appMedian = benchapp::median(appTimes), bareMedian = benchapp::median(bareTimes);
    state.counters["app_ms"] = appMedian * 1000;
    state.counters["bare_window_ms"] = bareMedian * 1000;
    state.counters["ratio"] = appMedian / bareMedian;
    state.counters["load"] = benchapp::loadAverage();
}

BENCHMARK(StartUpBesideABareWindow)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return benchapp::runBenchmarks(argc, argv);
}
