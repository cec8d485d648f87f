/*
 * Listens on a Unix socket in a temporary folder and counts who connects. A thread accepts each
 * client and closes it at once, while the atomic members let the test read the count and end the
 * thread.
 */
#include "tests/support/calls/SoundServerStandIn.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

namespace testcalls {

SoundServerStandIn::SoundServerStandIn() {
    const std::string path = dir_.filePath("native").toStdString();
    sockaddr_un where{};
    where.sun_family = AF_UNIX;
    // A socket path has a small fixed size, and a longer one would be cut to another path.
    if (!dir_.isValid() || path.size() >= sizeof where.sun_path) return;
    std::strncpy(where.sun_path, path.c_str(), sizeof where.sun_path - 1);
    socket_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (socket_ < 0) return;
    if (::bind(socket_, reinterpret_cast<sockaddr*>(&where), sizeof where) != 0 ||
        ::listen(socket_, 8) != 0) {
        ::close(socket_);
        socket_ = -1;
        return;
    }
    running_ = true;
    thread_ = std::thread([this] {
        while (running_) {
            pollfd ready{socket_, POLLIN, 0};
            // Waking every 100 ms lets the loop notice that running_ was cleared.
            if (::poll(&ready, 1, 100) <= 0) continue;
            const int client = ::accept(socket_, nullptr, nullptr);
            if (client < 0) continue;
            ++connections_;
            ::close(client);
        }
    });
}

SoundServerStandIn::~SoundServerStandIn() {
    running_ = false;
    // The thread polls socket_, so it must end before the socket is closed.
    if (thread_.joinable()) thread_.join();
    if (socket_ >= 0) ::close(socket_);
}

std::string SoundServerStandIn::address() const {
    return "unix:" + dir_.filePath("native").toStdString();
}

}  // namespace testcalls
