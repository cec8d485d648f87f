/*
 * Keeps the stanzas sent and not yet acknowledged in a queue, with acked_ as the server's last
 * count, so that acknowledge can take the right number off its front.
 */
#include "platform/chat/StreamManagement.h"

namespace chat {

void StreamManagement::started() {
    counting_ = true;
    enabled_ = false;
    inbound_ = 0;
    acked_ = 0;
    unacked_.clear();
}

// inbound_ starts over here, but unacked_ stays: stanzas sent since started() already count.
void StreamManagement::enabled(std::string id, bool resumable) {
    enabled_ = true;
    id_ = std::move(id);
    resumable_ = resumable;
    inbound_ = 0;
}

void StreamManagement::reset() {
    *this = StreamManagement();
}

void StreamManagement::sent(const XmlElement& stanza) {
    if (!counting_ || !isStanza(stanza)) return;
    unacked_.push_back(stanza);
}

bool StreamManagement::acknowledge(std::uint32_t h, std::vector<XmlElement>* acknowledged) {
    // Counters wrap at 2^32; the difference still says how many are new.
    std::uint32_t fresh = h - acked_;
    // An h behind acked_ is refused here too: with acked_ 5 and h 3, fresh is 4294967294.
    if (fresh > unacked_.size()) return false;
    for (std::uint32_t i = 0; i < fresh; ++i) {
        if (acknowledged) acknowledged->push_back(std::move(unacked_.front()));
        unacked_.pop_front();
    }
    acked_ = h;
    return true;
}

bool StreamManagement::isStanza(const XmlElement& element) {
    const auto& name = element.name();
    return (name == "message" || name == "presence" || name == "iq") &&
           (element.xmlns().empty() || element.xmlns() == "jabber:client");
}

}  // namespace chat
