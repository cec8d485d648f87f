/*
 * Plays the scripted steps as the client's bytes come in. Whatever arrives is appended to one
 * buffer, and the steps are matched against it in order, several in one go if their texts are
 * already there. A delayed step halts the matching until its timer fires.
 */
#include "tests/platform/chat/ScriptedXmppServer.h"

#include <QElapsedTimer>
#include <QTimer>

namespace chattest {

ScriptedXmppServer::ScriptedXmppServer(std::vector<Step> steps) : steps_(std::move(steps)) {
    server_.listen(QHostAddress::LocalHost);
    QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
        auto* socket = server_.nextPendingConnection();
        if (client_) {
            socket->close();
            return;
        }
        client_ = socket;
        QObject::connect(client_, &QTcpSocket::readyRead, &server_, [this] { onData(); });
    });
}

void ScriptedXmppServer::onData() {
    received_ += client_->readAll();
    while (next_ < steps_.size() && !delaying_) {
        const auto& step = steps_[next_];
        auto at = received_.indexOf(QByteArray::fromStdString(step.awaited), matchedUpTo_);
        if (at < 0) return;
        // The next search begins after this match, so two steps awaiting the same text need it
        // sent twice.
        matchedUpTo_ = at + static_cast<qsizetype>(step.awaited.size());
        ++next_;
        if (step.delayMs > 0) {
            // Later steps wait for this one, as they would behind a busy server.
            delaying_ = true;
            QTimer::singleShot(step.delayMs, &server_, [this, step] {
                delaying_ = false;
                answer(step);
                // Texts that came during the delay cause no further signal, so the matching is
                // resumed by hand.
                if (client_->state() == QAbstractSocket::ConnectedState) onData();
            });
            return;
        }
        answer(step);
        if (step.answer == "CLOSE") return;
    }
}

bool ScriptedXmppServer::receivedWithoutTheEventLoop(const QByteArray& text, int ms) {
    QElapsedTimer clock;
    clock.start();
    while (!received_.contains(text)) {
        // Waiting on the socket emits readyRead, which runs onData() and so fills the buffer.
        const auto left = ms - clock.elapsed();
        if (!client_ || left <= 0 || !client_->waitForReadyRead(static_cast<int>(left))) break;
    }
    return received_.contains(text);
}

void ScriptedXmppServer::answer(const Step& step) {
    if (step.answer == "CLOSE") {
        client_->disconnectFromHost();
        return;
    }
    client_->write(QByteArray::fromStdString(step.answer));
}

}  // namespace chattest
