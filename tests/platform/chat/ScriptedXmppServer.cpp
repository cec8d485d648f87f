#include "tests/platform/chat/ScriptedXmppServer.h"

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
    while (next_ < steps_.size()) {
        const auto& step = steps_[next_];
        auto at = received_.indexOf(QByteArray::fromStdString(step.awaited), matchedUpTo_);
        if (at < 0) return;
        matchedUpTo_ = at + static_cast<qsizetype>(step.awaited.size());
        ++next_;
        if (step.answer == "CLOSE") {
            client_->disconnectFromHost();
            return;
        }
        client_->write(QByteArray::fromStdString(step.answer));
    }
}

}  // namespace chattest
