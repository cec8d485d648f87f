/*
 * Runs several app processes inside one temporary folder that stands in for the user's runtime,
 * data and home folders, so that they find each other's servers but nothing of the real desktop. A
 * test starts a profile, waits for the reports its script writes, lets it go on by creating a
 * signal file, and collects its exit code. Files carry the profile's name in front, which keeps
 * the apps apart in the shared folder. The processes are held by profile until the end of the
 * test, when those still running are stopped, screenshots are saved and leftover servers are
 * ended.
 */
#include "tests/e2e/TwoAppsTest.h"

#include <QDir>
#include <QFile>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core/Json.h"
#include "tests/e2e/E2ePaths.h"
#include "tests/support/EventLoop.h"

namespace e2e {

// A file that cannot be opened reads as an empty string; the callers below rely on this for a log,
// server list or pid file that does not exist.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Signal 0 delivers nothing and only asks whether the process can be signalled. The check for a
// positive pid matters: kill takes 0 as the caller's own process group, so an unknown pid would
// count as alive.
bool alive(long pid) {
    return pid > 0 && ::kill(static_cast<pid_t>(pid), 0) == 0;
}

void TwoAppsTest::SetUp() {
    ASSERT_TRUE(dir_.isValid());
    for (const char* folder : {"runtime", "data", "home"}) QDir(dir_.path()).mkpath(folder);
    // The runtime folder is for its owner alone, as the XDG rules ask of XDG_RUNTIME_DIR.
    QFile::setPermissions(path("runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// The order matters: the apps end first, so that their last screenshots and log lines are written,
// and only then are the files read. The temporary folder goes with the fixture, after this.
void TwoAppsTest::TearDown() {
    for (auto& [name, run] : runs_) {
        if (run->state() != QProcess::NotRunning) {
            run->terminate();  // the run's own trap stops the servers when it was the last
            if (!run->waitForFinished(10000)) run->kill();
        }
    }
    keepScreenshots();
    // Every operation the apps sent had an answer.
    std::istringstream log(readFile(runDir() + "/sample-server.log"));
    for (std::string line; std::getline(log, line);) {
        // rfind with position 0 matches only at the start of the line. Without a log there are no
        // lines and nothing fails.
        if (line.rfind("unknown operation: ", 0) == 0)
            ADD_FAILURE() << "the sample server has no answer: " << line;
    }
    // Whatever a failed run left behind.
    const auto left = servers();
    if (alive(serverPid(left))) ::kill(static_cast<pid_t>(serverPid(left)), SIGTERM);
    // After a clean stop the list of servers is empty, and the stop script is not called.
    if (!left.count("prosody_dir") || left.at("prosody_dir").empty()) return;
    QProcess::execute(QString::fromStdString(E2ePaths::sourceDir() + "/scripts/prosody-stop"),
                      {QString::fromStdString(left.at("prosody_dir"))});
}

// The screenshots go to <build>/e2e-shots/<suite>.<test>/ for a person to look at.
void TwoAppsTest::keepScreenshots() const {
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    if (!info) return;
    const std::filesystem::path shots =
        E2ePaths::shotsDir() + "/" + info->test_suite_name() + "." + info->name();
    // With the error code passed, a folder that cannot be read or a copy that fails leaves
    // pictures out but does not fail the test.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path().toStdString(), ec)) {
        if (entry.path().extension() != ".png") continue;
        std::filesystem::create_directories(shots, ec);
        // A repeated run replaces the pictures of the run before.
        std::filesystem::copy_file(entry.path(), shots / entry.path().filename(),
                                   std::filesystem::copy_options::overwrite_existing, ec);
    }
}

// For example, profile "mother" and name "go" give mother-go in the temporary folder.
std::string TwoAppsTest::file(const std::string& profile, const std::string& name) const {
    return path(QString::fromStdString(profile + "-" + name)).toStdString();
}

std::string TwoAppsTest::runDir() const {
    return path("runtime/parents-run").toStdString();
}

std::string TwoAppsTest::appHome(const std::string& profile) const {
    return path("data/parents-profiles/").toStdString() + profile;
}

void TwoAppsTest::start(const std::string& profile, const std::string& script,
                        const std::map<std::string, std::string>& extra) {
    const std::string scriptFile = file(profile, "script.txt");
    // The temporary stream closes at the end of this statement, so the script is whole on disk
    // before the app starts.
    std::ofstream(scriptFile) << script;

    auto run = std::make_unique<QProcess>();
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("PARENTS_RUN_PREBUILT", "1");
    environment.insert("BUILD_DIR", QDir::cleanPath(QString::fromStdString(E2ePaths::binDir()) + "/.."));
    environment.insert("XDG_RUNTIME_DIR", path("runtime"));
    // The apps' chat banners go to no desktop (no bus listens there).
    environment.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + path("runtime/no-bus"));
    environment.insert("XDG_DATA_HOME", path("data"));
    environment.insert("HOME", path("home"));
    environment.remove("PARENTS_CONFIG");
    // The developer's traces (the chat login's steps) show in a failed test's output.
    environment.insert("PARENTS_TRACE", "1");
    // Added last, so a test's own values win over those set above.
    for (const auto& [name, value] : extra)
        environment.insert(QString::fromStdString(name), QString::fromStdString(value));
    run->setProcessEnvironment(environment);
    run->setProcessChannelMode(QProcess::MergedChannels);
    run->start(
        QString::fromStdString(E2ePaths::sourceDir() + "/scripts/run"),
        {"--profile", QString::fromStdString(profile), "--automation", QString::fromStdString(scriptFile)});
    // A run that did not start is not stored, so only started profiles are in runs_.
    ASSERT_TRUE(run->waitForStarted(10000)) << run->errorString().toStdString();
    runs_[profile] = std::move(run);
}

std::string TwoAppsTest::waitForGo(const std::string& profile, const std::string& signal) const {
    // Twice the limit of one waitForReport: the script of one app must outlast the test's wait for
    // the other. For "mother" and "go" the line ends in "mother-go 360000".
    return "waitfile " + file(profile, signal) + " " + std::to_string(kSignInMs * 2) + "\n";
}

void TwoAppsTest::go(const std::string& profile, const std::string& signal) {
    std::ofstream(file(profile, signal)) << "go\n";
}

core::Value TwoAppsTest::report(const std::string& profile, const std::string& name) const {
    const std::string at = file(profile, name);
    if (!std::filesystem::exists(at)) return {};
    return core::json::parse(readFile(at));
}

AppDump TwoAppsTest::dump(const std::string& profile, const std::string& name) const {
    const std::string at = file(profile, name);
    return std::filesystem::exists(at) ? AppDump::parse(readFile(at)) : AppDump();
}

bool TwoAppsTest::waitForReport(const std::string& profile, const std::string& name) const {
    const QProcess* run = runs_.count(profile) ? runs_.at(profile).get() : nullptr;
    // The wait also ends when the app has ended or was never started, rather than using up the
    // full time. That is why the report is looked up once more: an early end is not yet a success.
    return testsupport::waitUntil(
               [&] {
                   return !report(profile, name).isNull() || !run || run->state() == QProcess::NotRunning;
               },
               kSignInMs) &&
           !report(profile, name).isNull();
}

// Only for a started profile, since at() throws for another. A timeout or a crash gives -1, which
// no test can mistake for a clean exit with 0.
int TwoAppsTest::finish(const std::string& profile) {
    QProcess& run = *runs_.at(profile);
    const bool ended = testsupport::waitUntil([&] { return run.state() == QProcess::NotRunning; }, kSignInMs);
    EXPECT_TRUE(ended) << profile << " did not end:\n" << output(profile);
    return ended && run.exitStatus() == QProcess::NormalExit ? run.exitCode() : -1;
}

std::string TwoAppsTest::output(const std::string& profile) const {
    // Reading empties the process's buffer: a second call returns only what came since the first.
    return runs_.count(profile) ? runs_.at(profile)->readAllStandardOutput().toStdString() : std::string();
}

std::map<std::string, std::string> TwoAppsTest::servers() const {
    std::map<std::string, std::string> values;
    std::istringstream lines(readFile(runDir() + "/servers"));
    for (std::string line; std::getline(lines, line);) {
        // Splits at the first '=', so a value may hold more of them: "a=b=c" gives "b=c" for "a".
        // Lines without one are skipped.
        const auto equals = line.find('=');
        if (equals != std::string::npos) values[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return values;
}

long TwoAppsTest::serverPid(const std::map<std::string, std::string>& values) {
    return values.count("server_pid") ? std::atol(values.at("server_pid").c_str()) : 0;
}

// The pid comes from Prosody's own file in its folder. With no folder listed or no such file the
// result is 0, which alive() takes as not running.
long TwoAppsTest::prosodyPid() const {
    const auto values = servers();
    if (!values.count("prosody_dir")) return 0;
    return std::atol(readFile(values.at("prosody_dir") + "/server.pid").c_str());
}

}  // namespace e2e
