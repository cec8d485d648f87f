/*
 * Runs a Python XMPP client as a child process and turns its output into lines a test can wait
 * for. Commands go to the child's standard input as JSON lines; read() cuts its standard output
 * back into values, which waitFor() hands out once each and all() lists without using them up. The
 * constructor blocks until the child reports that it is logged in or the wait fails, so ready()
 * has to be checked before the peer is used.
 */
#include "tests/platform/chat/StandardPeer.h"

#include "platform/core/Json.h"
#include "tests/platform/chat/PrivateProsody.h"
#include "tests/support/EventLoop.h"

namespace chattest {

StandardPeer::StandardPeer(PrivateProsody& server, const std::string& account, const std::string& resource)
    : StandardPeer(
          Server{server.port(), server.domain(), PrivateProsody::kPassword, server.certificateFile()},
          account, resource) {}

StandardPeer::StandardPeer(const Server& server, const std::string& account, const std::string& resource)
    : account_(account) {
    QObject::connect(&process_, &QProcess::readyReadStandardOutput, [this] { read(); });
    process_.start(
        QStringLiteral(CHAT_PYTHON),
        {QStringLiteral(CHAT_INTEROP_DIR "/peer.py"), "--host", "127.0.0.1", "--port",
         QString::number(server.port), "--domain", QString::fromStdString(server.domain), "--account",
         QString::fromStdString(account), "--password", QString::fromStdString(server.password), "--resource",
         QString::fromStdString(resource), "--cafile", QString::fromStdString(server.certificateFile)});
    // A child that cannot start or exits early ends this wait before the minute is up; ready_ then
    // stays false and jid_ empty.
    auto line = waitFor(event("ready"), 60000);
    ready_ = line.has_value();
    if (line) jid_ = line->get("jid").str();
}

StandardPeer::~StandardPeer() {
    if (process_.state() == QProcess::NotRunning) return;
    command(core::Value::dictionary({{"do", "quit"}}));
    // The end of input follows the quit command. A child still running ten seconds later is
    // killed, and the second wait lets that take effect before process_ is destroyed.
    process_.closeWriteChannel();
    if (!process_.waitForFinished(10000)) process_.kill();
    process_.waitForFinished(10000);
}

void StandardPeer::command(const core::Value& command) {
    process_.write(QByteArray::fromStdString(core::json::write(command) + "\n"));
}

void StandardPeer::read() {
    pending_ += process_.readAllStandardOutput();
    qsizetype end;
    // A read can stop in the middle of a line, so an unfinished tail stays in pending_ until its
    // newline comes.
    while ((end = pending_.indexOf('\n')) >= 0) {
        auto value = core::json::parse(pending_.left(end).toStdString());
        pending_.remove(0, end + 1);
        if (value.isDictionary()) {
            // Both lists grow together, because waitFor() uses one index for the two.
            lines_.push_back(value);
            taken_.push_back(false);
        }
    }
}

std::optional<core::Value> StandardPeer::waitFor(const std::function<bool(const core::Value&)>& matches,
                                                 int timeoutMs) {
    std::optional<core::Value> found;
    testsupport::waitUntil(
        [&] {
            // Lines are searched before the process state is looked at, so an answer already read
            // counts even if the child has exited since. Two waits for the same event get its
            // first and then its second line.
            for (std::size_t i = 0; i < lines_.size(); ++i) {
                if (!taken_[i] && matches(lines_[i])) {
                    taken_[i] = true;
                    found = lines_[i];
                    return true;
                }
            }
            return process_.state() == QProcess::NotRunning;
        },
        timeoutMs);
    return found;
}

std::vector<core::Value> StandardPeer::all(const std::function<bool(const core::Value&)>& matches) const {
    std::vector<core::Value> found;
    for (const auto& line : lines_) {
        if (matches(line)) found.push_back(line);
    }
    return found;
}

std::string StandardPeer::transcript() {
    std::string text;
    for (const auto& line : lines_) text += core::json::write(line) + "\n";
    return text + process_.readAllStandardError().toStdString();
}

std::function<bool(const core::Value&)> event(const std::string& name, const std::string& key,
                                              const std::string& value) {
    // The names are captured by copy because the matcher outlives the arguments, which may be
    // temporaries.
    return [=](const core::Value& line) {
        return line.get("event").str() == name && (key.empty() || line.get(key).str() == value);
    };
}

}  // namespace chattest
