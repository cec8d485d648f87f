// Start-up to the first painted frame: the app binary (--quit-after-first-frame) beside a bare
// Qt window, each timed from spawning the process until it has exited, under the offscreen
// platform. The app's configuration points its servers at a loopback port that refuses
// connections: what is measured is the way to the first frame, not the network.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/AppHome.h"
#include "platform/core/Json.h"
#include "platform/core/Value.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// The binaries, found from this one's place (<build>/bench) rather than compiled in, so that no
// build path reaches a compile command.
fs::path benchDir() {
    std::error_code ec;
    return fs::read_symlink("/proc/self/exe", ec).parent_path();
}

std::string appBinary() {
    return (benchDir() / ".." / "bin" / "parents").lexically_normal().string();
}

std::string bareWindowBinary() {
    return (benchDir() / "bench_bare_qt_window").string();
}

// A loopback port held bound but not listening, so that connections to it are refused and no
// other program takes it while the benchmark runs.
class RefusingPort {
  public:
    RefusingPort() {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        if (fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            port_ = ntohs(address.sin_port);
    }
    ~RefusingPort() {
        if (fd_ >= 0) ::close(fd_);
    }
    int port() const { return port_; }

  private:
    int fd_ = -1;
    int port_ = 0;
};

struct Folder {
    fs::path path;
    Folder() {
        std::string pattern = (fs::temp_directory_path() / "parents-startup-XXXXXX").string();
        if (::mkdtemp(pattern.data())) path = pattern;
    }
    ~Folder() {
        std::error_code ec;
        if (!path.empty()) fs::remove_all(path, ec);
    }
};

// Runs the program to its end; its exit status, or -1 when it could not run or did not exit.
int runToExit(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The app's log lines would only slow the run down by being printed.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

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
    Folder folder;
    RefusingPort port;
    std::ifstream file(core::Resources::path("config.example.json"));
    std::stringstream text;
    text << file.rdbuf();
    core::Value config = core::json::parse(text.str());
    if (folder.path.empty() || port.port() == 0 || !config.isDictionary()) {
        state.SkipWithError("cannot prepare the configuration");
        return;
    }
    for (const char* host : {"serverHost", "chatHost"}) config.set(host, "127.0.0.1");
    for (const char* key : {"serverPort", "chatPort"}) config.set(key, port.port());
    const fs::path configFile = folder.path / "config.json";
    std::ofstream(configFile) << core::json::writePretty(config);
    // The home is made by the untimed run: later starts find it, as a user's do.
    timeRuns(state, {appBinary(), "--config", configFile.string(), "--home", (folder.path / "home").string(),
                     "--quit-after-first-frame"});
}

void BareQtWindowToFirstFrame(benchmark::State& state) {
    timeRuns(state, {bareWindowBinary()});
}

BENCHMARK(AppToFirstFrame)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BareQtWindowToFirstFrame)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    unsetenv("PARENTS_CONFIG");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
