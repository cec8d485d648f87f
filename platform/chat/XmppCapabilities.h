#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/chat/XmlElement.h"

namespace chat {

// What this client tells others it is and can do: the identity and features of its service
// discovery answer (XEP-0030), and the entity capabilities (XEP-0115) its presence carries, a
// hash of the same, so a peer learns what to send it without asking every time. The services
// built on the chat connection (calls, say) add the features they bring.
class XmppCapabilities {
  public:
    static constexpr const char* kInfoNs = "http://jabber.org/protocol/disco#info";
    static constexpr const char* kCapsNs = "http://jabber.org/protocol/caps";

    struct Identity {
        std::string category;
        std::string type;
        std::string name;
    };

    // `node` names the software (a URI), as XEP-0115 wants it.
    XmppCapabilities(std::string node, Identity identity, std::vector<std::string> features);

    // Each answers whether the list changed (the presence must then go out again).
    bool add(const std::vector<std::string>& features);
    bool remove(const std::vector<std::string>& features);
    bool has(const std::string& feature) const { return features_.count(feature) > 0; }
    const std::set<std::string>& features() const { return features_; }

    // The verification string's SHA-1 in base64: what peers check the answer against.
    std::string ver() const;
    // <c xmlns='http://jabber.org/protocol/caps' hash='sha-1' node=... ver=.../>, for a presence.
    XmlElement capsElement() const;
    // The <query/> answering a disco#info request for `node` (none, or "NODE#VER"); nothing for
    // a node this client does not have.
    std::optional<XmlElement> infoQuery(const std::string& node) const;

  private:
    std::string node_;
    Identity identity_;
    std::set<std::string> features_;  // in octet order, as the hash wants them
};

}  // namespace chat
