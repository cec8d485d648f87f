// Two parents on one machine: two "scripts/run --profile" apps share the servers the first run
// started, sign in as two sample parents at once, and the second stays connected to the chat
// when the first closes; the servers stop with the last app.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "platform/core/Json.h"
#include "tests/e2e/E2ePaths.h"
#include "tests/support/EventLoop.h"

namespace {

constexpr int kSignInMs = 60000;

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

bool alive(long pid) {
    return pid > 0 && ::kill(static_cast<pid_t>(pid), 0) == 0;
}

class TwoParentsScenario : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        for (const char* folder : {"runtime", "data", "home"}) QDir(dir_.path()).mkpath(folder);
        QFile::setPermissions(path("runtime"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    void TearDown() override {
        for (auto& [name, run] : runs_) {
            if (run->state() != QProcess::NotRunning) {
                run->terminate();  // the run's own trap stops the servers when it was the last
                if (!run->waitForFinished(10000)) run->kill();
            }
        }
        // Whatever a failed run left behind.
        const auto left = servers();
        if (alive(serverPid(left))) ::kill(static_cast<pid_t>(serverPid(left)), SIGTERM);
        if (!left.count("prosody_dir") || left.at("prosody_dir").empty()) return;
        QProcess::execute(QString::fromStdString(e2e::E2ePaths::sourceDir() + "/scripts/prosody-stop"),
                          {QString::fromStdString(left.at("prosody_dir"))});
    }

    QString path(const QString& name) const { return dir_.filePath(name); }
    std::string runDir() const { return path("runtime/parents-run").toStdString(); }

    // The run's account signs in from the me tab, reports its chat, waits for the test's go,
    // and (the second) reports its chat once more before it quits.
    void start(const std::string& profile, const std::string& user, const std::string& password,
               bool reportAgain) {
        const std::string base = path(QString::fromStdString(profile)).toStdString();
        std::ofstream script(base + ".txt");
        script << "idle\n"
               << "tap class=meHeaderView\n"
               << "idle\n"
               << "type placeholder=请输入手机号或用户名 " << user << "\n"
               << "type placeholder=请输入登录密码 " << password << "\n"
               << "tap text=登 录\n"
               << "idle 20000\n"
               << "chat " << base << "-signed-in.json\n"
               << "screenshot " << base << "-signed-in.png\n"
               << "waitfile " << base << "-go " << kSignInMs * 2 << "\n";
        if (reportAgain) script << "chat " << base << "-at-the-end.json\n";
        script << "quit\n";
        script.close();

        auto run = std::make_unique<QProcess>();
        auto environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("PARENTS_RUN_PREBUILT", "1");
        environment.insert("BUILD_DIR",
                           QDir::cleanPath(QString::fromStdString(e2e::E2ePaths::binDir()) + "/.."));
        environment.insert("XDG_RUNTIME_DIR", path("runtime"));
        environment.insert("XDG_DATA_HOME", path("data"));
        environment.insert("HOME", path("home"));
        environment.remove("PARENTS_CONFIG");
        run->setProcessEnvironment(environment);
        run->setProcessChannelMode(QProcess::MergedChannels);
        run->start(QString::fromStdString(e2e::E2ePaths::sourceDir() + "/scripts/run"),
                   {"--profile", QString::fromStdString(profile), "--automation",
                    QString::fromStdString(base + ".txt")});
        ASSERT_TRUE(run->waitForStarted(10000)) << run->errorString().toStdString();
        runs_[profile] = std::move(run);
    }

    // The chat state a run reported under that name, or null while there is none.
    core::Value chat(const std::string& profile, const std::string& report) const {
        const std::string file = path(QString::fromStdString(profile)).toStdString() + "-" + report + ".json";
        if (!std::filesystem::exists(file)) return {};
        return core::json::parse(readFile(file));
    }
    void go(const std::string& profile) {
        std::ofstream(path(QString::fromStdString(profile)).toStdString() + "-go") << "go\n";
    }
    // Waits for the run to end by itself; its exit status.
    int finish(const std::string& profile) {
        QProcess& run = *runs_.at(profile);
        const bool ended =
            testsupport::waitUntil([&] { return run.state() == QProcess::NotRunning; }, kSignInMs);
        EXPECT_TRUE(ended) << profile << " did not end:\n" << output(profile);
        return ended && run.exitStatus() == QProcess::NormalExit ? run.exitCode() : -1;
    }
    std::string output(const std::string& profile) const {
        return runs_.at(profile)->readAllStandardOutput().toStdString();
    }

    // What the run that started the servers wrote down (empty once they stopped).
    std::map<std::string, std::string> servers() const {
        std::map<std::string, std::string> values;
        std::istringstream lines(readFile(runDir() + "/servers"));
        for (std::string line; std::getline(lines, line);) {
            const auto equals = line.find('=');
            if (equals != std::string::npos) values[line.substr(0, equals)] = line.substr(equals + 1);
        }
        return values;
    }
    static long serverPid(const std::map<std::string, std::string>& values) {
        return values.count("server_pid") ? std::atol(values.at("server_pid").c_str()) : 0;
    }
    long prosodyPid() const {
        const auto values = servers();
        if (!values.count("prosody_dir")) return 0;
        return std::atol(readFile(values.at("prosody_dir") + "/server.pid").c_str());
    }

    QTemporaryDir dir_;
    std::map<std::string, std::unique_ptr<QProcess>> runs_;
};

TEST_F(TwoParentsScenario, TwoProfilesSignInAtOnceAndTheSecondStaysConnectedWhenTheFirstCloses) {
    start("mother", "13800000001", "parent01", false);
    start("father", "13800000002", "parent02", true);

    ASSERT_TRUE(testsupport::waitUntil(
        [&] { return !chat("mother", "signed-in").isNull() && !chat("father", "signed-in").isNull(); },
        kSignInMs))
        << output("mother") << output("father");
    const core::Value mother = chat("mother", "signed-in");
    const core::Value father = chat("father", "signed-in");
    EXPECT_EQ(mother["account"].str(), "zel1001") << output("mother");
    EXPECT_EQ(father["account"].str(), "zel1002") << output("father");
    for (const core::Value& state : {mother, father}) {
        EXPECT_TRUE(state["loggedIn"].toBool());
        EXPECT_EQ(state["connection"].str(), "connected");
    }
    // Each profile signed in in its own app home.
    for (const char* profile : {"mother", "father"})
        EXPECT_TRUE(
            std::filesystem::exists(path("data/parents-profiles/").toStdString() + profile + "/Library"))
            << profile;

    const long serverPidBefore = serverPid(servers());
    const long prosodyPidBefore = prosodyPid();
    ASSERT_TRUE(alive(serverPidBefore));
    ASSERT_TRUE(alive(prosodyPidBefore));

    // The first closes: the servers stay for the second, whose chat stays connected.
    go("mother");
    EXPECT_EQ(finish("mother"), 0) << output("mother");
    EXPECT_TRUE(alive(serverPidBefore)) << "the sample server stopped with the first app";
    EXPECT_TRUE(alive(prosodyPidBefore)) << "the chat server stopped with the first app";

    go("father");
    EXPECT_EQ(finish("father"), 0) << output("father");
    const core::Value atTheEnd = chat("father", "at-the-end");
    EXPECT_EQ(atTheEnd["account"].str(), "zel1002");
    EXPECT_EQ(atTheEnd["connection"].str(), "connected") << "the second lost its chat when the first closed";

    // The last app gone, the servers are too.
    EXPECT_TRUE(
        testsupport::waitUntil([&] { return !alive(serverPidBefore) && !alive(prosodyPidBefore); }, 10000));
    EXPECT_TRUE(servers().empty());
}

}  // namespace
