// CPU at rest: the app idle on its first screen beside a bare Qt window that stays open, each
// a process under the offscreen platform. After a settling time the process's CPU time (all
// threads, user and system) is read over a fixed span; the benchmark's time is that CPU time,
// and the counter "cpu_percent" the share of one core it took.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "AppProcess.h"

namespace {

constexpr auto kSettle = std::chrono::seconds(6);
constexpr auto kSpan = std::chrono::seconds(5);

void measureRest(benchmark::State& state, const std::vector<std::string>& args) {
    for (auto _ : state) {
        benchapp::Child child(args);
        std::this_thread::sleep_for(kSettle);
        const double before = child.cpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(kSpan);
        const double after = child.cpuSeconds();
        const double span = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!child.running() || before < 0 || after < 0) {
            state.SkipWithError(("cannot watch " + args.front()).c_str());
            return;
        }
        state.SetIterationTime(after - before);
        state.counters["cpu_percent"] = 100 * (after - before) / span;
    }
}

void AppAtRest(benchmark::State& state) {
    benchapp::RefusedConfig config;
    if (!config.ok()) {
        state.SkipWithError("cannot prepare the configuration");
        return;
    }
    measureRest(state, config.appArguments());
}

void BareQtWindowAtRest(benchmark::State& state) {
    measureRest(state, {benchapp::bareWindowBinary(), "--stay"});
}

BENCHMARK(AppAtRest)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BareQtWindowAtRest)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return benchapp::runBenchmarks(argc, argv);
}
