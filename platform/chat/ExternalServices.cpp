/*
 * Builds the request for a server's STUN and TURN services and turns the answer into servers the
 * media layer can use. Each service entry is judged alone: one that fails a check is dropped and
 * the rest keep their order. An answer without a services element gives an empty list, the same as
 * one with nothing usable.
 */
#include "platform/chat/ExternalServices.h"

#include <charconv>

#include "platform/chat/XmppClient.h"

namespace chat::ExternalServices {

XmlElement request(const std::string& domain) {
    XmlElement iq("iq", XmppClient::kClientNs);
    iq.setAttribute("to", domain).setAttribute("type", "get");
    iq.addChild(XmlElement("services", kNs));
    return iq;
}

std::vector<media::IceServer> iceServersOf(const XmlElement& answer) {
    std::vector<media::IceServer> servers;
    const XmlElement* services = answer.child("services", kNs);
    if (!services) return servers;
    for (const auto& service : services->children()) {
        if (!service.is("service", kNs)) continue;
        const std::string type = service.attribute("type");
        const std::string transport = service.attribute("transport");
        // A missing transport counts as UDP; "tcp" or a type such as "turns" is skipped.
        if ((type != "stun" && type != "turn") || (!transport.empty() && transport != "udp")) continue;
        media::IceServer server;
        server.kind = type == "stun" ? media::IceServer::Kind::Stun : media::IceServer::Kind::Turn;
        server.host = service.attribute("host");
        const std::string port = service.attribute("port");
        if (!port.empty()) {
            // The whole text has to be a number from 1 to 65535: "3478x" parses as 3478 but stops
            // before the end, so the entry is dropped. Without a port attribute the server keeps
            // IceServer's own default.
            auto [at, error] = std::from_chars(port.data(), port.data() + port.size(), server.port);
            if (error != std::errc() || at != port.data() + port.size() || server.port <= 0 ||
                server.port > 65535)
                continue;
        }
        server.username = service.attribute("username");
        server.password = service.attribute("password");
        const bool plainHost = !server.host.empty() && server.host.size() <= 253 &&
                               server.host.find_first_of(" /@?#\\[]") == std::string::npos;
        if (!plainHost) continue;
        // STUN entries need no account, so only TURN is held to having both parts.
        if (server.kind == media::IceServer::Kind::Turn &&
            (server.username.empty() || server.password.empty()))
            continue;
        servers.push_back(std::move(server));
    }
    return servers;
}

}  // namespace chat::ExternalServices
