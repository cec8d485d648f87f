#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/chat/XmlElement.h"

namespace chat {

// The state of XMPP stream management (acknowledged stanzas and resumption) that outlives one
// connection: the server's id for the session, the stanzas handled on each side, and what was
// sent and not yet acknowledged. A connection that resumes the session sends the rest again.
class StreamManagement {
  public:
    static constexpr const char* kNs = "urn:xmpp:sm:3";

    // Counting starts: ours when we ask for stream management, the server's with its answer.
    void started();
    void enabled(std::string id, bool resumable);
    // The session cannot be resumed (refused, or logged off): everything is forgotten.
    void reset();

    bool isEnabled() const { return enabled_; }
    bool canResume() const { return resumable_ && !id_.empty(); }
    const std::string& id() const { return id_; }
    const std::string& jid() const { return jid_; }
    void setJid(std::string jid) { jid_ = std::move(jid); }

    // A stanza we send (counted and kept until acknowledged) and one we handled.
    void sent(const XmlElement& stanza);
    void handled() { ++inbound_; }
    std::uint32_t inbound() const { return inbound_; }

    // The server handled `h` of our stanzas: answers those newly acknowledged, oldest first.
    // A count past what we sent is the server's mistake (or malice): false, nothing taken.
    bool acknowledge(std::uint32_t h, std::vector<XmlElement>* acknowledged);
    const std::deque<XmlElement>& unacknowledged() const { return unacked_; }
    // Our stanzas counted so far, and how many of them the server has handled: a stanza sent
    // as number n is still queued at the server while acknowledged() < n.
    std::uint32_t sentCount() const { return acked_ + static_cast<std::uint32_t>(unacked_.size()); }
    std::uint32_t acknowledged() const { return acked_; }

    // Whether a top-level element counts as a stanza.
    static bool isStanza(const XmlElement& element);

  private:
    bool counting_ = false;
    bool enabled_ = false;
    bool resumable_ = false;
    std::string id_;
    std::string jid_;
    std::uint32_t inbound_ = 0;
    std::uint32_t acked_ = 0;  // the server's last h
    std::deque<XmlElement> unacked_;
};

}  // namespace chat
