#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/chat/ChatError.h"
#include "platform/chat/XmlElement.h"

namespace chat {

class XmppClient;

// Reads a server archive (the account's own, or a room's) page by page from after the last
// item the store holds, so a device that was away gets everything once: message archive
// management (XEP-0313) with result set paging. Results count only from the archive asked
// (our own account, or the room) and for our own query. A busy server may take long over a
// page, but a page fails only when nothing of it came for the request time-out.
class XmppArchive {
  public:
    static constexpr const char* kNs = "urn:xmpp:mam:2";
    static constexpr int kPageSize = 250;

    struct Item {
        std::string archiveId;
        XmlElement message;   // the archived stanza
        long long timestamp;  // when the server took it in (milliseconds since 1970)
    };
    // One page, oldest first; `last` the id to go on after; `complete` when nothing follows.
    using Page = std::function<void(const std::vector<Item>& items, const std::string& last, bool complete)>;
    using Failed = std::function<void(const ChatError& error)>;

    explicit XmppArchive(XmppClient& client) : client_(client) {}

    // Reads the archive of `with` (empty: our own) after `afterId` (empty: from the start),
    // page after page, calling `page` for each until one is complete.
    void read(const std::string& with, const std::string& afterId, Page page, Failed failed);
    // A stanza that may carry a result of a query under way; true when it was one.
    bool offer(const XmlElement& stanza);
    bool busy() const { return !queries_.empty(); }

  private:
    struct Query {
        std::string with;
        std::string requestId;  // the page's request, whose time-out each result starts again
        std::vector<Item> items;
        Page page;
        Failed failed;
    };
    void ask(const std::string& queryId, const std::string& afterId);

    XmppClient& client_;
    std::map<std::string, Query> queries_;
    unsigned long next_ = 0;
};

}  // namespace chat
