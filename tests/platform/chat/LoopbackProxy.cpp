/*
 * Stands between a chat client and a server on this machine, so that a test can hold, inject or
 * cut traffic. Each accepted client is paired with a socket to the target port, and relay() moves
 * bytes through the pair's two buffers, where a hold makes them pile up. When either side
 * disconnects, close() drops both. Everything runs from socket signals, so the event loop must
 * turn for bytes to flow.
 */
#include "tests/platform/chat/LoopbackProxy.h"

#include <algorithm>

namespace chattest {

LoopbackProxy::LoopbackProxy(int targetPort) : target_(targetPort) {
    server_.listen(QHostAddress::LocalHost);
    QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
        // One signal can stand for several waiting connections, so the queue is emptied.
        while (auto* client = server_.nextPendingConnection()) {
            if (refusing_) {
                client->abort();
                client->deleteLater();
                continue;
            }
            ++accepted_;
            auto pair = std::make_unique<Pair>();
            pair->client = client;
            pair->server = new QTcpSocket(&server_);
            // The Pair stays at this address when its unique_ptr moves into pairs_, so the
            // handlers may keep the raw pointer.
            auto* raw = pair.get();
            QObject::connect(client, &QTcpSocket::readyRead, &server_, [this, raw] { relay(*raw); });
            QObject::connect(pair->server, &QTcpSocket::readyRead, &server_, [this, raw] { relay(*raw); });
            // Sends on what the client wrote before the server side was connected.
            QObject::connect(pair->server, &QTcpSocket::connected, &server_, [this, raw] { relay(*raw); });
            QObject::connect(client, &QTcpSocket::disconnected, &server_, [this, raw] { close(raw); });
            QObject::connect(pair->server, &QTcpSocket::disconnected, &server_, [this, raw] { close(raw); });
            pair->server->connectToHost(QHostAddress::LocalHost, static_cast<quint16>(target_));
            pairs_.push_back(std::move(pair));
        }
    });
}

LoopbackProxy::~LoopbackProxy() {
    cut();
}

void LoopbackProxy::relay(Pair& pair) {
    // Reads even during a hold: 5 bytes and then 3 make heldUpstream() 8, and releasing the hold
    // writes all 8 in order.
    pair.up += pair.client->readAll();
    pair.down += pair.server->readAll();
    if (!holdUp_ && !pair.up.isEmpty() && pair.server->state() == QAbstractSocket::ConnectedState) {
        pair.server->write(pair.up);
        pair.up.clear();
    }
    if (!holdDown_ && !pair.down.isEmpty()) {
        pair.client->write(pair.down);
        pair.down.clear();
    }
}

void LoopbackProxy::setHoldUpstream(bool hold) {
    holdUp_ = hold;
    for (auto& pair : pairs_) relay(*pair);
}

void LoopbackProxy::setHoldDownstream(bool hold) {
    holdDown_ = hold;
    for (auto& pair : pairs_) relay(*pair);
}

void LoopbackProxy::close(Pair* pair) {
    // Compares addresses only, so a pair already removed is ignored.
    auto it = std::find_if(pairs_.begin(), pairs_.end(), [&](const auto& p) { return p.get() == pair; });
    if (it == pairs_.end()) return;
    auto owned = std::move(*it);
    pairs_.erase(it);
    // The handlers go before abort(), which would otherwise signal a disconnect back into this
    // object.
    QObject::disconnect(owned->client, nullptr, &server_, nullptr);
    QObject::disconnect(owned->server, nullptr, &server_, nullptr);
    owned->client->abort();
    owned->server->abort();
    // Deferred, because this may be running inside a signal of the same socket.
    owned->client->deleteLater();
    owned->server->deleteLater();
}

void LoopbackProxy::cut() {
    while (!pairs_.empty()) close(pairs_.front().get());
}

void LoopbackProxy::injectDownstream(const QByteArray& bytes) {
    // Bypasses the down buffer, so these bytes overtake held ones.
    for (auto& pair : pairs_) pair->client->write(bytes);
}

qsizetype LoopbackProxy::heldUpstream() const {
    qsizetype n = 0;
    for (const auto& pair : pairs_) n += pair->up.size();
    return n;
}

qsizetype LoopbackProxy::heldDownstream() const {
    qsizetype n = 0;
    for (const auto& pair : pairs_) n += pair->down.size();
    return n;
}

}  // namespace chattest
