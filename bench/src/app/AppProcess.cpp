/*
 * Starts the programs the benchmarks measure, reads their CPU time, wake-ups and memory from
 * /proc, and prepares a configuration that keeps the app off the network. Command lines are built
 * first and handed to one quiet spawn, which serves both a run waited for to its end and a child
 * held while it is sampled. Thread figures are running totals, so a caller takes two readings and
 * has them subtracted. Children inherit this process's environment, which is why it is set before
 * the benchmarks run.
 */
#include "AppProcess.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/core/AppHome.h"
#include "platform/core/Json.h"
#include "platform/core/Value.h"

extern char** environ;

namespace benchapp {

namespace fs = std::filesystem;

namespace {

// The binaries, found from this one's place (<build>/bench) rather than compiled in, so that no
// build path reaches a compile command.
fs::path benchDir() {
    std::error_code ec;
    // The error code keeps a failed read from throwing; the result is then an empty path.
    return fs::read_symlink("/proc/self/exe", ec).parent_path();
}

// Needs the program as the first argument, by its path, since posix_spawn does not search PATH.
// The argv pointers borrow the strings in args, which outlive the call.
pid_t spawnQuietly(const std::vector<std::string>& args) {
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
    // posix_spawn returns an error number instead of setting errno, and the pid means something
    // only when that is 0.
    return spawned == 0 ? pid : -1;
}

}  // namespace

std::string appBinary() {
    return (benchDir() / ".." / "bin" / "parents").lexically_normal().string();
}

std::vector<std::string> appCommand(std::vector<std::string> arguments) {
    std::vector<std::string> command;
    if (const char* prefix = std::getenv("PARENTS_BENCH_APP_PREFIX")) {
        std::istringstream words(prefix);
        // Splits at whitespace only, so quotes do not group words: "/usr/bin/tool --a b" becomes
        // three arguments before the app's path.
        for (std::string word; words >> word;) command.push_back(word);
    }
    command.push_back(appBinary());
    command.insert(command.end(), arguments.begin(), arguments.end());
    return command;
}

std::string bareWindowBinary() {
    return (benchDir() / "bench_bare_qt_window").string();
}

// Each early return leaves file_ empty, which is what ok() tests, so file_ is set last.
RefusedConfig::RefusedConfig() {
    std::string pattern = (fs::temp_directory_path() / "parents-bench-XXXXXX").string();
    // mkdtemp replaces the X's in place, so pattern then holds the real folder name.
    if (!::mkdtemp(pattern.data())) return;
    folder_ = pattern;
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    // The port is still 0 here, so bind lets the kernel pick a free one and getsockname reads back
    // which. There is no listen call, and the descriptor stays open until the destructor to keep
    // the port taken.
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return;
    const int port = ntohs(address.sin_port);
    std::ifstream example(core::Resources::path("config.example.json"));
    std::stringstream text;
    text << example.rdbuf();
    core::Value config = core::json::parse(text.str());
    if (!config.isDictionary()) return;
    // Only the hosts and ports change; the other settings stay as in the example. Both servers
    // share the one port.
    for (const char* host : {"serverHost", "chatHost"}) config.set(host, "127.0.0.1");
    for (const char* key : {"serverPort", "chatPort"}) config.set(key, port);
    const fs::path file = folder_ / "config.json";
    std::ofstream(file) << core::json::writePretty(config);
    file_ = file;
}

RefusedConfig::~RefusedConfig() {
    if (fd_ >= 0) ::close(fd_);
    std::error_code ec;
    if (!folder_.empty()) fs::remove_all(folder_, ec);
}

std::vector<std::string> RefusedConfig::appArguments() const {
    return appCommand({"--config", file_.string(), "--home", (folder_ / "home").string()});
}

int runToExit(const std::vector<std::string>& args) {
    const pid_t pid = spawnQuietly(args);
    if (pid < 0) return -1;
    int status = 0;
    // A program ended by a signal has no exit status and counts as -1.
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

Child::Child(const std::vector<std::string>& args) : pid_(spawnQuietly(args)) {}

Child::~Child() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
}

bool Child::running() const {
    int status = 0;
    // With WNOHANG, 0 means the child has not ended; its pid or an error both read as not running.
    return pid_ > 0 && ::waitpid(pid_, &status, WNOHANG) == 0;
}

double Child::cpuSeconds() const {
    std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
    std::string line;
    std::getline(stat, line);
    // The fields after the command name (which may hold spaces) from its closing parenthesis:
    // state is the 3rd field, utime the 14th and stime the 15th.
    const auto close = line.rfind(')');
    if (close == std::string::npos) return -1;
    // Skips the parenthesis and the space after it, so the first word read is field 3. At 100
    // ticks a second, a utime of 120 and a stime of 30 give 1.5 s.
    std::istringstream fields(line.substr(close + 2));
    std::string field;
    double ticks = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i)
        if (i >= 14) ticks += std::stod(field);
    return ticks / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

std::map<int, Child::ThreadReading> Child::threads() const {
    std::map<int, ThreadReading> threads;
    std::error_code ec;
    for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid_) + "/task", ec)) {
        ThreadReading reading;
        std::ifstream status(task.path() / "status");
        std::string line;
        while (std::getline(status, line)) {
            // The match must be at the start of the line, because "nonvoluntary_ctxt_switches:"
            // contains the same words.
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0)
                reading.sleeps = std::stol(line.substr(line.find(':') + 1));
        }
        // The first field: nanoseconds spent on a CPU.
        std::ifstream schedstat(task.path() / "schedstat");
        double ns = 0;
        // A thread whose files can no longer be read keeps its zeros.
        if (schedstat >> ns) reading.cpuSeconds = ns / 1e9;
        threads[std::stoi(task.path().filename().string())] = reading;
    }
    return threads;
}

double Child::memoryMb(const std::string& field) const {
    std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
    const std::string name = field + ":";
    std::string line;
    while (std::getline(status, line)) {
        // The colon in the name prevents a match on a longer field name. The kernel gives kB and
        // stod stops before the unit: "VmRSS: 51200 kB" gives 50.
        if (line.rfind(name, 0) == 0) return std::stod(line.substr(name.size())) / 1024;
    }
    return -1;
}

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    // Sorted 1, 2, 3 gives 2; sorted 1, 2, 3, 4 gives 2.5.
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

ThreadsBetween threadsBetween(const std::map<int, Child::ThreadReading>& before,
                              const std::map<int, Child::ThreadReading>& after) {
    ThreadsBetween between;
    for (const auto& [thread, now] : after) {
        const auto was = before.find(thread);
        // A thread missing from the first reading starts from zero. If thread 7 goes from 5 sleeps
        // to 9 and a new thread 8 has 3, wakeUps is 7.
        const Child::ThreadReading then = was == before.end() ? Child::ThreadReading{} : was->second;
        between.wakeUps += now.sleeps - then.sleeps;
        between.cpuSeconds += now.cpuSeconds - then.cpuSeconds;
    }
    for (const auto& [thread, then] : before) between.gone += after.count(thread) ? 0 : 1;
    return between;
}

double loadAverage() {
    std::ifstream file("/proc/loadavg");
    double load = -1;
    file >> load;
    return load;
}

int runBenchmarks(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    unsetenv("PARENTS_CONFIG");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace benchapp
