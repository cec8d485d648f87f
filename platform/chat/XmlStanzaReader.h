#pragma once

#include <QXmlStreamReader>
#include <optional>
#include <string>
#include <vector>

#include "platform/chat/ChatError.h"
#include "platform/chat/XmlElement.h"
#include "platform/chat/XmlStreamGuard.h"

namespace chat {

// Reads an XMPP stream piece by piece as bytes arrive: the stream's opening tag, then each
// top-level element (a stanza, features, TLS and SASL negotiation) as a whole, then the
// stream's end. Document type declarations are errors, so a hostile server cannot make the
// client expand entities; the guard's limits (element size, depth, attributes, text) hold
// whatever the sizes of the reads. A top-level element past a limit is dropped, and the
// stream goes on; the parser sees a top-level element only once it is whole.
class XmlStanzaReader {
  public:
    struct Event {
        enum class Kind { StreamOpened, Element, Dropped, StreamClosed, Error };
        Kind kind;
        // The stream's opening tag (without children), a top-level element, or what could be
        // read of a dropped one's start: its first tags with their attributes, without text.
        XmlElement element;
        std::string error;
        // For an error or a dropped element: ProtocolError, or the code of the limit passed.
        int code = 0;
    };

    static constexpr std::size_t kMaxElementBytes = XmlStreamLimits{}.elementBytes;

    // Feeds bytes and answers the events they complete, in order. After an Error nothing
    // more is read.
    std::vector<Event> feed(const QByteArray& bytes);
    // Forgets everything: the next bytes start a new stream (after STARTTLS or SASL).
    void restart();
    // Counts the restarts, so a caller can tell that events it still holds belong to a
    // stream that is over.
    unsigned long generation() const { return generation_; }

  private:
    void parse(std::vector<Event>& events);
    void fail(std::vector<Event>& events, int code, std::string why);

    XmlStreamGuard guard_;
    QXmlStreamReader reader_;
    QByteArray held_;               // the top-level element under way, until it is whole
    std::vector<XmlElement> open_;  // the element being built, and its open descendants
    bool failed_ = false;
    bool streamOpen_ = false;
    unsigned long generation_ = 0;
};

}  // namespace chat
