#pragma once

#include <QByteArray>
#include <QTcpServer>
#include <QTcpSocket>
#include <memory>
#include <vector>

namespace chattest {

// A TCP relay on loopback between a client and a server that a test controls: it can hold
// back what either side sends (bytes "in flight"), cut every connection at once (held bytes
// lost), turn new connections away, and slip bytes to the clients between the server's writes.
class LoopbackProxy {
  public:
    explicit LoopbackProxy(int targetPort);
    ~LoopbackProxy();
    int port() const { return server_.serverPort(); }

    void setHoldUpstream(bool hold);    // client to server
    void setHoldDownstream(bool hold);  // server to client
    void cut();
    void setRefusing(bool refusing) { refusing_ = refusing; }
    void injectDownstream(const QByteArray& bytes);
    int accepted() const { return accepted_; }
    int open() const { return static_cast<int>(pairs_.size()); }
    // Bytes held back so far in each direction.
    qsizetype heldUpstream() const;
    qsizetype heldDownstream() const;

  private:
    struct Pair {
        QTcpSocket* client;
        QTcpSocket* server;
        QByteArray up, down;
    };
    void relay(Pair& pair);
    void close(Pair* pair);

    int target_;
    QTcpServer server_;
    std::vector<std::unique_ptr<Pair>> pairs_;
    bool holdUp_ = false, holdDown_ = false, refusing_ = false;
    int accepted_ = 0;
};

}  // namespace chattest
