#pragma once

#include <QByteArray>
#include <QTcpServer>
#include <QTcpSocket>
#include <string>
#include <utility>
#include <vector>

namespace chattest {

// A loopback server that plays a script against one client: each step waits until the
// client has sent a text, then answers with the step's bytes (or closes the connection when
// they are "CLOSE"), after the step's delay when it has one, as a busy server would. What the
// client sent is kept for the test to read.
class ScriptedXmppServer {
  public:
    struct Step {
        std::string awaited;
        std::string answer;
        int delayMs = 0;
    };

    static constexpr const char* kStreamHeader =
        "<?xml version='1.0'?><stream:stream xmlns='jabber:client' "
        "xmlns:stream='http://etherx.jabber.org/streams' "
        "id='s1' from='localhost' version='1.0'>";

    explicit ScriptedXmppServer(std::vector<Step> steps);
    int port() const { return server_.serverPort(); }
    const QByteArray& received() const { return received_; }
    // Waits (at most `ms`) for the client to have sent the text, reading its connection
    // without running the event loop: what the client wrote without flushing it never comes.
    bool receivedWithoutTheEventLoop(const QByteArray& text, int ms);

  private:
    void onData();
    void answer(const Step& step);

    QTcpServer server_;
    QTcpSocket* client_ = nullptr;
    std::vector<Step> steps_;
    std::size_t next_ = 0;
    qsizetype matchedUpTo_ = 0;
    bool delaying_ = false;
    QByteArray received_;
};

}  // namespace chattest
