/*
 * Captures UDP on the loopback interface in a thread of its own and finds out which UDP ports this
 * process has. start() opens and binds the socket, then run() polls it and adds parsed datagrams
 * to packets_, which lock_ guards because packets() may be called meanwhile. stop() ends the
 * thread, and what was recorded remains readable. ownUdpPorts() supplies ports in the form that
 * packets() filters by.
 */
#include "tests/support/calls/LoopbackCapture.h"

#include <arpa/inet.h>
#include <linux/if_ether.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <netinet/udp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace testcalls {

LoopbackCapture::~LoopbackCapture() {
    stop();
}

bool LoopbackCapture::start(std::string* error) {
    // SOCK_DGRAM leaves out the link-level header, so what run() receives begins with the IP
    // header.
    socket_ = ::socket(AF_PACKET, SOCK_DGRAM, htons(ETH_P_ALL));
    if (socket_ < 0) {
        if (error) *error = std::string("no packet socket: ") + std::strerror(errno);
        return false;
    }
    sockaddr_ll where{};
    where.sll_family = AF_PACKET;
    where.sll_protocol = htons(ETH_P_ALL);
    where.sll_ifindex = static_cast<int>(if_nametoindex("lo"));
    // Index 0 means there is no such interface; bound to 0, the socket would listen on all of
    // them.
    if (where.sll_ifindex == 0 || ::bind(socket_, reinterpret_cast<sockaddr*>(&where), sizeof where) != 0) {
        if (error) *error = std::string("cannot capture on lo: ") + std::strerror(errno);
        ::close(socket_);
        socket_ = -1;
        return false;
    }
    running_ = true;
    thread_ = std::thread([this] { run(); });
    return true;
}

void LoopbackCapture::stop() {
    // The order matters: the thread must have ended before the socket closes, or it could poll a
    // descriptor number that now belongs to something else. A second call, as from the destructor,
    // finds nothing left to do.
    running_ = false;
    if (thread_.joinable()) thread_.join();
    if (socket_ >= 0) ::close(socket_);
    socket_ = -1;
}

void LoopbackCapture::run() {
    std::vector<unsigned char> buffer(70000);
    while (running_) {
        pollfd ready{socket_, POLLIN, 0};
        // The 100 ms limit lets the loop notice running_ turning false when no traffic comes.
        if (::poll(&ready, 1, 100) <= 0) continue;
        sockaddr_ll from{};
        socklen_t fromSize = sizeof from;
        const ssize_t size = ::recvfrom(socket_, buffer.data(), buffer.size(), 0,
                                        reinterpret_cast<sockaddr*>(&from), &fromSize);
        // Loopback shows each datagram twice, going out and coming in: the way in counts.
        if (size < 40 || from.sll_pkttype == PACKET_OUTGOING) continue;
        // IPv4 or IPv6 (without extension headers), carrying UDP.
        std::size_t headerSize = 0;
        // The first byte holds the version in its upper half and, for IPv4, the header length in
        // 32-bit words in its lower half: 0x45 is version 4 with 5 * 4 = 20 bytes.
        const int version = buffer[0] >> 4;
        if (version == 4 && buffer[9] == IPPROTO_UDP) headerSize = (buffer[0] & 0x0f) * 4u;
        if (version == 6 && buffer[6] == IPPROTO_UDP) headerSize = 40;
        if (headerSize == 0 || size < static_cast<ssize_t>(headerSize + 8)) continue;
        const auto* udp = reinterpret_cast<const udphdr*>(buffer.data() + headerSize);
        UdpPacket packet;
        packet.sourcePort = ntohs(udp->source);
        packet.destinationPort = ntohs(udp->dest);
        const std::size_t length = std::min<std::size_t>(ntohs(udp->len), size - headerSize);
        // The UDP length counts its own 8-byte header; a smaller one would make length - 8 wrap
        // around.
        if (length < 8) continue;
        packet.payload.assign(reinterpret_cast<const char*>(buffer.data() + headerSize + 8), length - 8);
        std::lock_guard guard(lock_);
        packets_.push_back(std::move(packet));
    }
}

std::vector<UdpPacket> LoopbackCapture::packets(const std::vector<int>& ports) const {
    auto ours = [&](int port) { return std::find(ports.begin(), ports.end(), port) != ports.end(); };
    std::lock_guard guard(lock_);
    std::vector<UdpPacket> out;
    for (const auto& packet : packets_)
        if (ours(packet.sourcePort) || ours(packet.destinationPort)) out.push_back(packet);
    return out;
}

std::vector<int> ownUdpPorts() {
    // The sockets among this process's open files, by inode...
    std::set<std::string> inodes;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
        const std::string target = std::filesystem::read_symlink(entry.path(), error).string();
        // "socket:[12345]" has 14 characters: from position 8, 14 - 9 = 5 of them are the inode.
        if (target.rfind("socket:[", 0) == 0) inodes.insert(target.substr(8, target.size() - 9));
    }
    // ...and the UDP table's local port of each.
    std::vector<int> ports;
    for (const char* table : {"/proc/self/net/udp", "/proc/self/net/udp6"}) {
        std::ifstream in(table);
        std::string line;
        // The first line holds the column titles.
        std::getline(in, line);
        while (std::getline(in, line)) {
            std::istringstream fields(line);
            std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout, inode;
            fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >> timeout >>
                inode;
            const auto colon = local.rfind(':');
            if (colon == std::string::npos || !inodes.count(inode)) continue;
            // The port is in hexadecimal after the address: 0100007F:1F90 gives 8080.
            ports.push_back(std::stoi(local.substr(colon + 1), nullptr, 16));
        }
    }
    return ports;
}

}  // namespace testcalls
