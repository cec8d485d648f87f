/*
 * Runs a Prosody for the tests through outside scripts: one starts it and prints its port, one
 * stops it, one sets up rooms. The server shared by the binary starts on first use and is held in
 * a function-local static, while a test that needs special settings gets one it owns itself. Both
 * go through start(), which fills in the port that config() hands to clients, so a configuration
 * is of use only after a successful start. Freezing and the TURN port work through files read from
 * the server's temporary folder.
 */
#include "tests/platform/chat/PrivateProsody.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <csignal>
#include <memory>

#include "tests/support/EventLoop.h"

namespace chattest {

namespace {

// Stops the server when the test binary ends.
class ProsodyEnvironment : public testing::Environment {
  public:
    // This environment is registered only after the shared server has started, so shared() finds
    // that server here and does not start one.
    void TearDown() override {
        if (auto* server = PrivateProsody::shared()) server->stop();
    }
};

std::unique_ptr<PrivateProsody>& instance() {
    static std::unique_ptr<PrivateProsody> server;
    return server;
}

}  // namespace

std::string account(int n) {
    return "zel" + std::to_string(n);
}

std::string PrivateProsody::freshAccount() {
    // Begins one past the top because the number is lowered before use: the first call gives
    // zel60, and zel1 is the last name before the failure below.
    static int next = kAccounts + 1;
    if (next <= 1) ADD_FAILURE() << "out of fresh accounts";
    return account(--next);
}

PrivateProsody* PrivateProsody::shared() {
    static bool tried = false;
    if (!tried) {
        // Set before the attempt, so a failed start is not tried again: later callers get nullptr
        // at once instead of waiting for the script each time.
        tried = true;
        auto server = std::unique_ptr<PrivateProsody>(new PrivateProsody());
        if (server->dir_.isValid() && server->start()) {
            instance() = std::move(server);
            // GoogleTest takes ownership of the environment, so nothing here deletes it.
            testing::AddGlobalTestEnvironment(new ProsodyEnvironment);
        }
    }
    return instance().get();
}

std::unique_ptr<PrivateProsody> PrivateProsody::startWith(
    const std::map<std::string, std::string>& environment) {
    auto server = std::unique_ptr<PrivateProsody>(new PrivateProsody());
    server->environment_ = environment;
    if (!server->dir_.isValid() || !server->start()) return nullptr;
    return server;
}

bool PrivateProsody::start() {
    QStringList args{QString::fromStdString(dir_.path().toStdString()), "--password", kPassword};
    if (turn_) args << "--turn";
    for (int i = 1; i <= kAccounts; ++i) args << QString::fromStdString(account(i));
    QProcess process;
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.insert("PROSODY_WATCH_PID", QString::number(QCoreApplication::applicationPid()));
    // Inserted last, so a caller's value replaces one of the same name from the system or from the
    // line above.
    for (const auto& [name, value] : environment_)
        environment.insert(QString::fromStdString(name), QString::fromStdString(value));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(CHAT_SCRIPTS_DIR "/prosody-start"), args);
    // The script waits up to a minute for the server to listen, after creating the accounts.
    if (!process.waitForFinished(180000) || process.exitCode() != 0) {
        ADD_FAILURE() << "prosody-start failed: " << process.readAllStandardError().toStdString();
        return false;
    }
    // Output that is not a number becomes 0, which leaves running_ false.
    port_ = QString::fromUtf8(process.readAllStandardOutput()).trimmed().toInt();
    running_ = port_ > 0;
    return running_;
}

void PrivateProsody::stop() {
    // The destructor calls this again after an explicit stop, and also for a server that never
    // started; both end here.
    if (!running_) return;
    QProcess::execute(QStringLiteral(CHAT_SCRIPTS_DIR "/prosody-stop"), {dir_.path()});
    running_ = false;
}

PrivateProsody::~PrivateProsody() {
    stop();
}

namespace {

bool signalProcess(const QString& pidFile, int signal) {
    QFile file(pidFile);
    if (!file.open(QIODevice::ReadOnly)) return false;
    bool ok = false;
    auto pid = QString::fromUtf8(file.readAll()).trimmed().toInt(&ok);
    // A pid of 0 or below must not reach kill(), which would take it for a group of processes
    // instead of one.
    return ok && pid > 0 && ::kill(pid, signal) == 0;
}

}  // namespace

bool PrivateProsody::freeze() {
    return signalProcess(dir_.path() + "/server.pid", SIGSTOP);
}

bool PrivateProsody::thaw() {
    return signalProcess(dir_.path() + "/server.pid", SIGCONT);
}

int PrivateProsody::turnPort() const {
    QFile file(dir_.path() + "/turn/port");
    if (!turn_ || !file.open(QIODevice::ReadOnly)) return 0;
    return QString::fromUtf8(file.readAll()).trimmed().toInt();
}

bool PrivateProsody::makeGroup(const std::string& groupId, const std::vector<std::string>& accounts,
                               const std::string& name) {
    QStringList args{dir_.path(), "set", QString::fromStdString(groupId),
                     QString::fromStdString(name.empty() ? groupId : name)};
    for (const auto& account : accounts) args << QString::fromStdString(account);
    QProcess process;
    process.start(QStringLiteral(CHAT_SCRIPTS_DIR "/prosody-rooms"), args);
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        ADD_FAILURE() << "prosody-rooms failed: " << process.readAllStandardError().toStdString();
        return false;
    }
    return true;
}

std::string PrivateProsody::certificateFile() const {
    return dir_.path().toStdString() + "/tls/server.crt";
}

chat::ChatServerConfig PrivateProsody::config() const {
    chat::ChatServerConfig config;
    config.host = "127.0.0.1";
    config.port = port_;
    config.domain = domain();
    config.password = kPassword;
    config.tls = chat::ChatServerConfig::Tls::Required;
    config.caCertificatesFile = certificateFile();
    // A loaded machine's time; tests of the time-outs themselves set their own.
    config.connectTimeout = config.requestTimeout = std::chrono::milliseconds(testsupport::kWaitLimitMs);
    config.reconnectFirstDelay = std::chrono::milliseconds(100);
    config.reconnectLongestDelay = std::chrono::milliseconds(400);
    return config;
}

}  // namespace chattest
