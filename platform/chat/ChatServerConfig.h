#pragma once

#include <chrono>
#include <string>

namespace chat {

// Where and how the chat service reaches its XMPP server. The app fills it from its
// configuration (chatHost, chatPort, chatDomain, the shared chat password).
struct ChatServerConfig {
    enum class Tls {
        Required,     // STARTTLS or nothing
        WhenOffered,  // STARTTLS when the server offers it; plain only to a loopback host
        Disabled,     // never encrypt; accepted for a loopback host only
    };

    std::string host = "127.0.0.1";
    int port = 5222;
    // Accounts are <account>@<domain>.
    std::string domain = "localhost";
    // Connections are named <resource>-<installation>, so an account's devices coexist.
    std::string resource = "parents";
    // The one password every chat account of the app shares; used for the automatic login
    // at start-up, so it is never written to disk by the service.
    std::string password;

    Tls tls = Tls::Required;
    // The password in the clear (SASL PLAIN) without encryption: refused unless this says so,
    // for a test against a loopback server; other mechanisms never send it.
    bool allowPlainWithoutTls = false;
    // PEM certificates to trust besides the system's (a private server's self-signed one).
    std::string caCertificatesFile;

    // Connecting, securing and authenticating together; past it a login fails with 1004.
    std::chrono::milliseconds connectTimeout{20000};
    // One request to the server (roster, stored options).
    std::chrono::milliseconds requestTimeout{20000};
    // While connected the client pings the server this often; no answer within the request
    // time-out counts as a lost connection (a dead network shows no error by itself).
    std::chrono::milliseconds keepAliveInterval{60000};
    // Reconnection while logged in: the first wait, doubled after each failure up to the
    // longest.
    std::chrono::milliseconds reconnectFirstDelay{1000};
    std::chrono::milliseconds reconnectLongestDelay{60000};
};

}  // namespace chat
