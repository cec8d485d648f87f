/*
 * Keeps one coturn server for the test binary, driven through the turn-start and turn-stop
 * scripts. The first call of shared() starts it, and start() takes the port from the script's
 * output and the secret from a file in the temporary folder. stun() and turn() build their answers
 * from these two values, so they mean something only after a successful start.
 */
#include "tests/support/calls/PrivateTurnServer.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QMessageAuthenticationCode>
#include <QProcess>

namespace testcalls {

namespace {

std::unique_ptr<PrivateTurnServer>& instance() {
    static std::unique_ptr<PrivateTurnServer> server;
    return server;
}

// Stops the server once the tests are over, while main still runs, rather than leaving that to the
// destruction of statics.
class TurnEnvironment : public testing::Environment {
  public:
    void TearDown() override { instance().reset(); }
};

}  // namespace

PrivateTurnServer* PrivateTurnServer::shared() {
    static bool tried = false;
    if (!tried) {
        // Set before the attempt, so a failed start isn't repeated: later calls return nullptr at
        // once.
        tried = true;
        auto server = std::unique_ptr<PrivateTurnServer>(new PrivateTurnServer());
        if (server->dir_.isValid() && server->start()) {
            instance() = std::move(server);
            // Google Test takes ownership of the environment and deletes it.
            testing::AddGlobalTestEnvironment(new TurnEnvironment);
        }
    }
    return instance().get();
}

bool PrivateTurnServer::start() {
    QProcess process;
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.insert("TURN_WATCH_PID", QString::number(QCoreApplication::applicationPid()));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(CALLS_SCRIPTS_DIR "/turn-start"), {dir_.path()});
    // The script has to exit by itself and leave the server running behind it, as this waits for
    // its end.
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        ADD_FAILURE() << "turn-start failed: " << process.readAllStandardError().toStdString();
        return false;
    }
    // Text that is no number gives 0, which the last line refuses.
    port_ = QString::fromUtf8(process.readAllStandardOutput()).trimmed().toInt();
    QFile secret(dir_.filePath("secret"));
    if (!secret.open(QIODevice::ReadOnly)) return false;
    secret_ = secret.readAll().trimmed().toStdString();
    return port_ > 0 && !secret_.empty();
}

PrivateTurnServer::~PrivateTurnServer() {
    // Runs before dir_ is destroyed, so the script still finds its folder.
    QProcess::execute(QStringLiteral(CALLS_SCRIPTS_DIR "/turn-stop"), {dir_.path()});
}

media::IceServer PrivateTurnServer::stun() const {
    return {media::IceServer::Kind::Stun, "127.0.0.1", port_, "", ""};
}

// Each call makes a new account, good for an hour: at second 1000 the user name is "4600".
media::IceServer PrivateTurnServer::turn() const {
    // The REST scheme: the user name is when the account expires, the password its HMAC.
    const auto expires = QByteArray::number(QDateTime::currentSecsSinceEpoch() + 3600);
    const auto password = QMessageAuthenticationCode::hash(expires, QByteArray::fromStdString(secret_),
                                                           QCryptographicHash::Sha1)
                              .toBase64();
    return {media::IceServer::Kind::Turn, "127.0.0.1", port_, expires.toStdString(), password.toStdString()};
}

}  // namespace testcalls
