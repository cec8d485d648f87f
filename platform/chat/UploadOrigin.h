#pragma once

#include <optional>
#include <string>

namespace chat {

// Where the chat server's upload service serves its files: the scheme, host and port of the
// addresses in the slots it hands out (HTTP File Upload). A peer's attachment is fetched only
// from there, so a message cannot make this device knock on another port of the same host, or
// on any other host.
class UploadOrigin {
  public:
    // The origin of an http(s) address with a host (the scheme's own port when it names none);
    // nothing for anything else.
    static std::optional<UploadOrigin> of(const std::string& url);

    // Whether an address is served from this origin.
    bool contains(const std::string& url) const;

    const std::string& scheme() const { return scheme_; }
    const std::string& host() const { return host_; }
    int port() const { return port_; }
    bool operator==(const UploadOrigin&) const = default;

  private:
    std::string scheme_;
    std::string host_;
    int port_ = 0;
};

}  // namespace chat
