// The app at rest beside a bare Qt window at rest (one that stays open, painting only when the
// system asks), both running at the same time under the offscreen platform: after a settling
// time, the CPU time each process uses over a span (each thread's own clock, and the kernel's
// clock ticks beside it), the times its threads are woken (context switches) and its resident
// memory.
// - Signed out, on the me tab it opens with; its servers refuse connections.
// - Signed in with the chat connected, on the messages tab, against the sample server and a
//   private Prosody. The keep-alive of the chat (a ping a minute) is the one thing that should
//   wake it.
// Counters: app_* and bare_window_* for cpu_ms, cpu_ticks_ms, wakeups, threads_gone and rss_mb,
// rss_ratio, load.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "AppProcess.h"
#include "ChatServers.h"
#include "platform/core/Json.h"
#include "platform/core/Value.h"

namespace {

constexpr auto kSettle = std::chrono::seconds(6);

// Both processes over the same span, the app's CPU time as the benchmark's time.
void measureBeside(benchmark::State& state, benchapp::Child& app, std::chrono::seconds span) {
    benchapp::Child bare({benchapp::bareWindowBinary(), "--stay"});
    std::this_thread::sleep_for(kSettle);
    const double appCpu = app.cpuSeconds(), bareCpu = bare.cpuSeconds();
    const auto appThreads = app.threads(), bareThreads = bare.threads();
    std::this_thread::sleep_for(span);
    if (!app.running() || !bare.running() || appCpu < 0 || bareCpu < 0) {
        state.SkipWithError("a process ended before it was measured");
        return;
    }
    const auto appBetween = benchapp::threadsBetween(appThreads, app.threads());
    const auto bareBetween = benchapp::threadsBetween(bareThreads, bare.threads());
    const double appTicks = app.cpuSeconds() - appCpu, bareTicks = bare.cpuSeconds() - bareCpu;
    state.SetIterationTime(appBetween.cpuSeconds);
    state.counters["span_s"] = double(span.count());
    // CPU to the nanosecond from the threads' own clocks; the tick count beside it is what a
    // 10 ms tick happened to find running, and covers threads that went meanwhile.
    state.counters["app_cpu_ms"] = appBetween.cpuSeconds * 1000;
    state.counters["bare_window_cpu_ms"] = bareBetween.cpuSeconds * 1000;
    state.counters["app_cpu_ticks_ms"] = appTicks * 1000;
    state.counters["bare_window_cpu_ticks_ms"] = bareTicks * 1000;
    state.counters["app_wakeups"] = double(appBetween.wakeUps);
    state.counters["bare_window_wakeups"] = double(bareBetween.wakeUps);
    state.counters["app_threads_gone"] = appBetween.gone;
    state.counters["bare_window_threads_gone"] = bareBetween.gone;
    const double appRss = app.residentMb(), bareRss = bare.residentMb();
    state.counters["app_rss_mb"] = appRss;
    state.counters["bare_window_rss_mb"] = bareRss;
    state.counters["rss_ratio"] = appRss / bareRss;
    state.counters["load"] = benchapp::loadAverage();
}

void AppAtRestSignedOut(benchmark::State& state) {
    benchapp::RefusedConfig config;
    if (!config.ok()) {
        state.SkipWithError("cannot prepare the configuration");
        return;
    }
    for (auto _ : state) {
        benchapp::Child app(config.appArguments());
        measureBeside(state, app, std::chrono::seconds(10));
    }
}

// Signs the class-101 parent in, opens the messages tab, says the chat's state, then rests.
const char* kSignInAndRest = R"(idle
tap class=meHeaderView
idle
type placeholder=请输入手机号或用户名 13800000001
type placeholder=请输入登录密码 parent01
tap text=登 录
idle 20000
tap text=消息
idle 30000
chat %s
wait 3600000
)";

bool waitForConnectedChat(const std::string& stateFile, std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        std::ifstream file(stateFile);
        std::stringstream text;
        text << file.rdbuf();
        if (core::json::parse(text.str())["connection"].str() == "connected") return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return false;
}

void AppAtRestSignedInWithChat(benchmark::State& state) {
    benchapp::ChatServers servers;
    if (!servers.ok()) {
        state.SkipWithError(("the servers did not start: " + servers.error()).c_str());
        return;
    }
    const std::string script = servers.file("script.txt"), chatState = servers.file("chat.json");
    {
        char text[1024];
        std::snprintf(text, sizeof text, kSignInAndRest, chatState.c_str());
        std::ofstream(script) << text;
    }
    for (auto _ : state) {
        benchapp::Child app(servers.appArguments(script));
        if (!waitForConnectedChat(chatState, std::chrono::seconds(120))) {
            state.SkipWithError("the app did not sign in with its chat connected");
            return;
        }
        measureBeside(state, app, std::chrono::seconds(30));
    }
}

BENCHMARK(AppAtRestSignedOut)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(AppAtRestSignedInWithChat)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // The sample server's and Prosody's helpers use Qt's process classes.
    QCoreApplication application(argc, argv);
    return benchapp::runBenchmarks(argc, argv);
}
