#pragma once

#include <QXmlStreamReader>
#include <optional>
#include <string>
#include <vector>

#include "platform/chat/XmlElement.h"

namespace chat {

// Reads an XMPP stream piece by piece as bytes arrive: the stream's opening tag, then each
// top-level element (a stanza, features, TLS and SASL negotiation) as a whole, then the
// stream's end. Document type declarations and oversized elements are errors, so a hostile
// server cannot make the client expand entities or buffer without bound.
class XmlStanzaReader {
  public:
    struct Event {
        enum class Kind { StreamOpened, Element, StreamClosed, Error };
        Kind kind;
        XmlElement element;  // the stream's opening tag (without children) or a top-level element
        std::string error;
    };

    static constexpr std::size_t kMaxElementBytes = 1 << 20;

    // Feeds bytes and answers the events they complete, in order. After an Error nothing
    // more is read.
    std::vector<Event> feed(const QByteArray& bytes);
    // Forgets everything: the next bytes start a new stream (after STARTTLS or SASL).
    void restart();

  private:
    QXmlStreamReader reader_;
    std::vector<XmlElement> open_;  // the element being built, and its open descendants
    std::size_t elementBytes_ = 0;
    bool failed_ = false;
    bool streamOpen_ = false;
};

}  // namespace chat
