/*
 * Keeps one chat server for the whole test binary. The first call of shared() runs a start script
 * and registers a gtest environment that stops the server at the end; later calls return the same
 * server or the same failure. The server outlives the start script, so its port is taken from the
 * script's output and a second script stops it.
 */
#include "tests/e2e/ChatServerProcess.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <memory>

#include "tests/e2e/E2ePaths.h"
#include "tests/e2e/SampleServerProcess.h"

namespace e2e {

namespace {

constexpr int kChatServerStartMs = 120000;

std::unique_ptr<ChatServerProcess>& instance() {
    static std::unique_ptr<ChatServerProcess> server;
    return server;
}

class ChatServerEnvironment : public testing::Environment {
  public:
    void TearDown() override {
        if (auto& server = instance()) server->stop();
    }
};

}  // namespace

std::string ChatServerProcess::scriptsDir() {
    return E2ePaths::sourceDir() + "/scripts";
}

ChatServerProcess::ChatServerProcess(std::string password, std::string domain)
    : password_(std::move(password)), domain_(std::move(domain)) {}

ChatServerProcess* ChatServerProcess::shared(const std::string& password, const std::string& domain,
                                             std::string* error) {
    // Only one start is attempted. After a failure, later tests get the stored reason at once
    // instead of waiting up to two minutes again. The password and domain of later calls have no
    // effect.
    static bool tried = false;
    static std::string failure;
    if (!tried) {
        tried = true;
        auto server = std::unique_ptr<ChatServerProcess>(new ChatServerProcess(password, domain));
        if (!server->dir_.isValid()) {
            failure = "cannot create a folder for the chat server";
        } else if (server->start(&failure)) {
            instance() = std::move(server);
            testing::AddGlobalTestEnvironment(new ChatServerEnvironment);
        }
    }
    if (!instance()) *error = failure;
    return instance().get();
}

bool ChatServerProcess::start(std::string* error) {
    const auto ids = SampleServerProcess::userIds(error);
    if (ids.empty()) {
        if (error->empty()) *error = "the sample data has no users";
        return false;
    }
    QStringList args{dir_.path(), "--password", QString::fromStdString(password_)};
    // The user id 1001 becomes the chat account zel1001.
    for (const auto& id : ids) args << QString::fromStdString("zel" + id);
    QProcess process;
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.insert("CHAT_DOMAIN", QString::fromStdString(domain_));
    environment.insert("PROSODY_WATCH_PID", QString::number(QCoreApplication::applicationPid()));
    process.setProcessEnvironment(environment);
    process.start(QString::fromStdString(scriptsDir() + "/prosody-start"), args);
    if (!process.waitForFinished(kChatServerStartMs) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        *error = "prosody-start failed: " + process.readAllStandardError().toStdString();
        return false;
    }
    // The port is the last line printed: "ready\n5222\n" gives 5222. Trimming first removes the
    // final line break, which would otherwise leave an empty last line. Text that is no number
    // becomes 0 and is rejected below.
    const QStringList lines = QString::fromUtf8(process.readAllStandardOutput()).trimmed().split('\n');
    port_ = lines.isEmpty() ? 0 : lines.last().trimmed().toInt();
    if (port_ <= 0) {
        *error = "prosody-start printed no port";
        return false;
    }
    return true;
}

// Resetting the port makes a repeated call do nothing, which matters because the destructor calls
// this again after the environment's TearDown().
void ChatServerProcess::stop() {
    if (port_ <= 0) return;
    QProcess::execute(QString::fromStdString(scriptsDir() + "/prosody-stop"), {dir_.path()});
    port_ = 0;
}

ChatServerProcess::~ChatServerProcess() {
    stop();
}

}  // namespace e2e
