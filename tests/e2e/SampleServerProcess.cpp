/*
 * Runs the sample server as a child process and talks to it over loopback HTTP. Starting it asks
 * for port 0, so the system picks a free one, and the port is then taken from the first line the
 * server prints. Posting an operation builds its address from that port, so a successful start has
 * to come first; stopping sets the port back to 0. The server's stderr goes to a file, which can
 * be read while it runs and after it has ended. Listing the user ids needs no running server: it
 * runs the same program separately, to its exit.
 */
#include "tests/e2e/SampleServerProcess.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QTimer>
#include <QUrlQuery>

#include "platform/core/Json.h"
#include "tests/e2e/E2ePaths.h"
#include "tests/support/EventLoop.h"

namespace e2e {

namespace {

// With chat, the server puts its rooms into the chat server before it listens: slow on a busy
// machine.
constexpr int kStartMs = testsupport::kWaitLimitMs;

}  // namespace

std::string SampleServerProcess::program() {
    return E2ePaths::binDir() + "/sample-server";
}

std::string SampleServerProcess::sampleData() {
    return E2ePaths::sourceDir() + "/resources/sample-data";
}

// On failure the list is empty and *error is set, so error must not be null. An empty list without
// an error means the program printed no ids.
std::vector<std::string> SampleServerProcess::userIds(std::string* error) {
    QProcess lister;
    lister.start(QString::fromStdString(program()),
                 {"--data", QString::fromStdString(sampleData()), "--list-users"});
    // A timeout, a crash and a non-zero exit all count as failure. The exit status is tested
    // before the exit code because Qt gives the code a meaning only after a normal exit.
    if (!lister.waitForFinished(kStartMs) || lister.exitStatus() != QProcess::NormalExit ||
        lister.exitCode() != 0) {
        *error = "sample-server --list-users failed: " + lister.readAllStandardError().toStdString();
        return {};
    }
    std::vector<std::string> ids;
    // Output that ends in a newline splits into one piece too many: "1001\n1002\n" gives three,
    // the last empty, which is skipped.
    for (const QString& line : QString::fromUtf8(lister.readAllStandardOutput()).split('\n')) {
        if (!line.trimmed().isEmpty()) ids.push_back(line.trimmed().toStdString());
    }
    return ids;
}

bool SampleServerProcess::start(const QStringList& extraArgs, const QProcessEnvironment& environment,
                                const std::string& logFile, std::string* error) {
    QStringList args{"--port", "0", "--data", QString::fromStdString(sampleData())};
    args << extraArgs;
    process_.setProcessEnvironment(environment);
    // A file, not a pipe: nobody reads a pipe while the app runs, and a full one would stall it.
    logFile_ = logFile;
    // Has to be set before start(), as QProcess applies it when it launches the program.
    process_.setStandardErrorFile(QString::fromStdString(logFile_));
    process_.start(QString::fromStdString(program()), args);
    if (!process_.waitForStarted(kStartMs)) {
        *error = "cannot run " + program() + ": " + process_.errorString().toStdString();
        return false;
    }
    static const QRegularExpression listening(R"(^listening on http://127\.0\.0\.1:(\d+)$)");
    QDeadlineTimer deadline(kStartMs);
    QByteArray firstLine;
    // Data can arrive in pieces, so each wake-up only leads to another look for a whole line. The
    // loop also ends when the time is up or the server has exited; the wait is kept at 1 ms or
    // more.
    while (!process_.canReadLine()) {
        if (deadline.hasExpired() || process_.state() != QProcess::Running) break;
        process_.waitForReadyRead(static_cast<int>(std::max<qint64>(deadline.remainingTime(), 1)));
    }
    if (process_.canReadLine()) firstLine = process_.readLine().trimmed();
    const auto match = listening.match(QString::fromUtf8(firstLine));
    if (!match.hasMatch()) {
        // Stops the process before reading the log, so that what it wrote while ending is in the
        // message too.
        stop();
        *error = "the sample server did not start (first line \"" + firstLine.toStdString() + "\"): " + log();
        return false;
    }
    port_ = match.captured(1).toInt();
    return true;
}

std::string SampleServerProcess::log() const {
    QFile file(QString::fromStdString(logFile_));
    if (logFile_.empty() || !file.open(QIODevice::ReadOnly)) return {};
    return file.readAll().toStdString();
}

void SampleServerProcess::stop() {
    // Asks politely first and kills after 5 seconds, so stopping can take about 10 seconds at
    // worst. Nothing happens to a process that is not running, which lets the destructor call this
    // after an explicit stop.
    if (process_.state() != QProcess::NotRunning) {
        process_.terminate();
        if (!process_.waitForFinished(5000)) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }
    port_ = 0;
}

SampleServerProcess::~SampleServerProcess() {
    stop();
}

core::Value SampleServerProcess::call(const std::string& acttype,
                                      const std::vector<std::pair<std::string, std::string>>& fields) const {
    QUrlQuery form;
    for (const auto& [key, value] : fields)
        form.addQueryItem(QString::fromStdString(key), QString::fromStdString(value));
    form.addQueryItem("acttype", QString::fromStdString(acttype));
    QNetworkRequest request(QUrl(QString("http://127.0.0.1:%1/talvo/api/v2.zel").arg(port_)));
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
    QNetworkAccessManager manager;
    QNetworkReply* reply = manager.post(request, form.toString(QUrl::FullyEncoded).toUtf8());
    // Turns the asynchronous request into a blocking one: the local loop runs until the reply has
    // finished or the timer fires. isFinished() then tells the two apart, and a timeout leaves the
    // body empty.
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(kStartMs, &loop, &QEventLoop::quit);
    loop.exec();
    const QByteArray body = reply->isFinished() ? reply->readAll() : QByteArray();
    reply->deleteLater();
    return core::json::parse(body.toStdString());
}

}  // namespace e2e
