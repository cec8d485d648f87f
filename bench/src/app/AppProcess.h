#pragma once

// Running the app binary and the bare Qt window from a benchmark: where they are, a
// configuration whose servers refuse connections on loopback (what is measured is the app,
// not the network), and child processes.
#include <sys/types.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace benchapp {

std::string appBinary();
std::string bareWindowBinary();
// The app binary with these arguments, behind the words of $PARENTS_BENCH_APP_PREFIX when set
// (a program by its full path and its options, e.g. valgrind's, as scripts/code-order uses).
std::vector<std::string> appCommand(std::vector<std::string> arguments);

// A temporary folder with a configuration whose servers are a loopback port held bound but
// not listening, so that connections to it are refused and no other program takes it.
class RefusedConfig {
  public:
    RefusedConfig();
    ~RefusedConfig();
    RefusedConfig(const RefusedConfig&) = delete;
    RefusedConfig& operator=(const RefusedConfig&) = delete;
    bool ok() const { return !file_.empty(); }
    // The app's arguments for this configuration and a home in the folder.
    std::vector<std::string> appArguments() const;

  private:
    std::filesystem::path folder_;
    std::filesystem::path file_;
    int fd_ = -1;
};

// Runs the program to its end; its exit status, or -1 when it could not run or did not exit.
int runToExit(const std::vector<std::string>& args);

// A program running until this goes (then terminated and reaped).
class Child {
  public:
    explicit Child(const std::vector<std::string>& args);
    ~Child();
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    bool running() const;
    // CPU time the process has used so far, all its threads (gone ones too), user and system,
    // in seconds, as the kernel's clock ticks count it: in whole ticks (10 ms), charged to
    // whichever process a tick finds running.
    double cpuSeconds() const;
    struct ThreadReading {
        long sleeps = 0;        // voluntary context switches (preemption is not a wake-up)
        double cpuSeconds = 0;  // time on a CPU, to the nanosecond (schedstat)
    };
    // Each of its threads, by id.
    std::map<int, ThreadReading> threads() const;
    // Its resident memory now, in MB; negative when it cannot be read.
    double residentMb() const { return memoryMb("VmRSS"); }
    // A figure of its memory in MB by its name in /proc's status (VmHWM: the most it was ever
    // resident; RssAnon: what is resident of its heap and other memory no file backs).
    double memoryMb(const std::string& field) const;
    pid_t pid() const { return pid_; }

  private:
    pid_t pid_ = -1;
};

// Runs the benchmarks with the programs they start drawing offscreen and reading no
// configuration from the environment.
int runBenchmarks(int argc, char** argv);

double median(std::vector<double> values);
// Between two readings of threads(): wake-ups and CPU time of the threads there at the second
// (threads born meanwhile count whole), and how many threads went meanwhile, whose counts are
// lost.
struct ThreadsBetween {
    long wakeUps = 0;
    double cpuSeconds = 0;
    int gone = 0;
};
ThreadsBetween threadsBetween(const std::map<int, Child::ThreadReading>& before,
                              const std::map<int, Child::ThreadReading>& after);
// The machine's load over the last minute (runnable processes), to note beside a figure.
double loadAverage();

}  // namespace benchapp
