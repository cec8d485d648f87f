#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/chat/Message.h"
#include "platform/chat/XmlElement.h"

namespace chat {

// Chat messages as they travel over XMPP (the wire format is described in this folder's
// README): a standard client sees a plain body (the text, an attachment's address, a geo: URI)
// with the address also as an out-of-band URL; the app's own fields (kind, file facts,
// thumbnail, location address, extension dictionary) ride in an element of the app's
// namespace. Reading takes whatever a peer sends: the app's element when it is there, what a
// standard client sends otherwise, and anything malformed read as far as it makes sense.
class XmppMessageCodec {
  public:
    static constexpr const char* kAppNs = "urn:parents:chat:0";
    static constexpr const char* kOobNs = "jabber:x:oob";
    static constexpr const char* kReceiptsNs = "urn:xmpp:receipts";
    static constexpr const char* kStanzaIdNs = "urn:xmpp:sid:0";
    static constexpr const char* kHintsNs = "urn:xmpp:hints";
    static constexpr const char* kDelayNs = "urn:xmpp:delay";
    static constexpr const char* kNickNs = "http://jabber.org/protocol/nick";
    // A carried nickname longer than this is cut.
    static constexpr std::size_t kMaxNicknameLength = 64;
    static constexpr const char* kMarkersNs = "urn:xmpp:chat-markers:0";
    // A file's facts as standard clients give them beside an upload's address (XEP-0446, alone
    // or inside a stateless file sharing element, XEP-0447).
    static constexpr const char* kFileMetadataNs = "urn:xmpp:file:metadata:0";
    static constexpr const char* kFileSharingNs = "urn:xmpp:sfs:0";

    // An outgoing message to `to` (a full address: an account's or a room's), with the id as
    // both the stanza's id and its origin id. Single chats ask for a receipt.
    static XmlElement encode(const Message& message, const std::string& to);

    // What a message stanza carries: its bodies and extension. Nothing for a stanza with no
    // content (a receipt, a chat state, an error) or nothing a person could read. A kind of the
    // app's element this version does not know reads as a standard client's message: its body
    // text, else its out-of-band address. A nickname the sender gave (XEP-0172) joins
    // the extension under Message::kCarriedNicknameKey, on one line and cut to
    // kMaxNicknameLength characters.
    struct Content {
        std::vector<MessageBody> bodies;
        core::Value ext;
    };
    static std::optional<Content> decode(const XmlElement& message);

    // The sender's id for the message: its origin id, else its id attribute; empty when
    // neither is a sane id.
    static std::string messageIdOf(const XmlElement& message);
    // The message id a receipt confirms; empty when the stanza is not a receipt.
    static std::string receiptFor(const XmlElement& message);
    static bool asksForReceipt(const XmlElement& message);
    static XmlElement receipt(const std::string& to, const std::string& messageId);
    // Chat markers (XEP-0333): whether the sender wants them, and a "received" marker for the
    // message and every one before it, kept out of the archives.
    static bool isMarkable(const XmlElement& message);
    static XmlElement receivedMarker(const std::string& to, const std::string& messageId);
    // A "displayed" marker: the user has seen the message and every one before it.
    static XmlElement displayedMarker(const std::string& to, const std::string& messageId);
    // The message id a "displayed" marker names; empty when the stanza is not one.
    static std::string displayedFor(const XmlElement& message);
    // The server's archive id of a message, stamped by `by` (our account, or a room).
    static std::string archiveIdOf(const XmlElement& message, const std::string& by);
    // A delay stamp (XEP-0203) in milliseconds since 1970, or 0.
    static long long delayOf(const XmlElement& element);
    // When a message was sent, for the list: `archived` (the archive's time, 0 when it came
    // live), else its delay stamp, else `now`; never later than `now`, whatever a peer claims.
    static long long sentAt(const XmlElement& message, long long archived, long long now);

    // Reading the kind of a file from its address (for standard clients' links).
    static BodyKind kindOfUrl(const std::string& url);
    // An address a client may fetch: http or https, with a host.
    static bool isFetchableUrl(const std::string& url);
    // "geo:lat,lon[...]" as RFC 5870 writes it; nothing when it is not one.
    static std::optional<std::pair<double, double>> parseGeoUri(const std::string& text);
    static std::string geoUri(double latitude, double longitude);

  private:
    // A standard client's message: an upload (its address as the body and out of band), a
    // geo: location, a text, or an address given only out of band; nothing when it has none.
    static std::optional<MessageBody> standardBody(const XmlElement& message, const std::string& text,
                                                   const std::string& oobUrl);
    static XmlElement marker(const char* name, const std::string& to, const std::string& messageId);
};

}  // namespace chat
