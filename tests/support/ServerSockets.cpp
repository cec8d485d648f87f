/*
 * Goes through this process's open descriptors in /proc/self/fd, keeps the connected sockets whose
 * ports match, and shuts those down in both directions. No list of connections is kept; each call
 * looks afresh.
 */
#include "tests/support/ServerSockets.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace testsupport {

namespace {

// In host byte order; -1 for other families, such as Unix sockets, which then match no real port.
int portOf(const sockaddr_storage& address) {
    if (address.ss_family == AF_INET) return ntohs(reinterpret_cast<const sockaddr_in&>(address).sin_port);
    if (address.ss_family == AF_INET6) return ntohs(reinterpret_cast<const sockaddr_in6&>(address).sin6_port);
    return -1;
}

}  // namespace

void shutdownServerSockets(int localPort, int remotePort) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
        std::error_code linkError;
        const auto target = std::filesystem::read_symlink(entry.path(), linkError).string();
        // A socket's link reads like "socket:[12345]". A descriptor closed since the listing fails
        // here or at getsockname and is passed over.
        if (linkError || target.rfind("socket:", 0) != 0) continue;
        int fd = -1;
        try {
            fd = std::stoi(entry.path().filename().string());
        } catch (...) {
            continue;
        }
        sockaddr_storage local{}, peer{};
        socklen_t localSize = sizeof local, peerSize = sizeof peer;
        if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localSize) != 0) continue;
        // A listening socket has no peer and is left alone.
        if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerSize) != 0) continue;
        if (portOf(local) != localPort) continue;
        if (remotePort != -1 && portOf(peer) != remotePort) continue;
        // The descriptor stays open, so its number cannot go to another file before the owner
        // closes it.
        shutdown(fd, SHUT_RDWR);
    }
}

}  // namespace testsupport
