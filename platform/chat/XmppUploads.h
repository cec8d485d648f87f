#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/chat/ChatError.h"

namespace chat {

class XmppClient;

// The server's upload service (HTTP File Upload, XEP-0363): found among the server's items,
// it hands out a slot per file, an address to put it to (with the headers to send) and one
// to fetch it from. A file past the service's size limit is refused with 1019.
class XmppUploads {
  public:
    static constexpr const char* kNs = "urn:xmpp:http:upload:0";

    struct Slot {
        std::string putUrl;
        std::vector<std::pair<std::string, std::string>> headers;
        std::string getUrl;
    };
    using SlotDone =
        std::function<void(const std::optional<Slot>& slot, const std::optional<ChatError>& error)>;

    explicit XmppUploads(XmppClient& client) : client_(client) {}

    // Looks for the service on the server (once per connection); slots asked for meanwhile wait.
    void discover(const std::string& domain);
    void requestSlot(const std::string& name, long long size, const std::string& contentType, SlotDone done);
    bool busy() const { return searching_ > 0; }
    long long sizeLimit() const { return sizeLimit_; }

  private:
    struct Waiting {
        std::string name;
        long long size;
        std::string contentType;
        SlotDone done;
    };
    void found();
    void ask(Waiting request);

    XmppClient& client_;
    int searching_ = 0;
    bool searched_ = false;
    std::string service_;
    long long sizeLimit_ = 0;
    std::vector<Waiting> waiting_;
};

}  // namespace chat
