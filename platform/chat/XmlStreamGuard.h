#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/chat/ChatError.h"

namespace chat {

// What one XMPP stream may hold.
struct XmlStreamLimits {
    std::size_t elementBytes = 1 << 20;
    int depth = 64;  // open elements, the stream's own included
    int attributes = 64;
    std::size_t textBytes = 512 * 1024;
};

// Looks at the raw bytes of an XMPP stream before the XML parser does, and stops the stream
// where it would make the client buffer or work without bound: a top-level element (a stanza,
// or the stream's own opening tag) past its size, elements nested too deep, a tag with too many
// attributes (the parser checks repeats pairwise), a text run too long. It follows only the
// structure (tags, quotes, CDATA); the parser still judges whether the XML is well formed.
// Comments and document type declarations, which XMPP forbids, stop it too, and so do bytes
// that are not UTF-8 or characters XML does not allow (the parser, fed piece by piece, would
// stall on some of them without a word, and read others differently by where a read ends).
class XmlStreamGuard {
  public:
    explicit XmlStreamGuard(XmlStreamLimits limits = {}) : limits_(limits) {}

    // Scans the next bytes. Nothing when all of them may go to the parser; otherwise the
    // error, with *accepted the number of bytes before the one that broke a rule. After an
    // error every later scan fails the same way.
    std::optional<ChatError> scan(std::string_view bytes, std::size_t* accepted);
    // Forgets everything: the next bytes start a new stream.
    void reset();

    const XmlStreamLimits& limits() const { return limits_; }

  private:
    enum class State { Text, MarkupStart, StartTag, Quoted, EndTag, Declaration, Bang, CData };

    std::optional<ChatError> step(unsigned char c);
    bool utf8(unsigned char c);

    XmlStreamLimits limits_;
    State state_ = State::Text;
    int depth_ = 0;
    int attributes_ = 0;
    std::size_t elementBytes_ = 0;
    std::size_t textBytes_ = 0;
    char quote_ = 0;
    unsigned char previous_ = 0;
    std::size_t matched_ = 0;  // of "[CDATA[" after "<!", or of "]]>" in CDATA or text
    bool streamOpened_ = false;
    int continuations_ = 0;  // of the UTF-8 character under way
    unsigned char nextLow_ = 0x80, nextHigh_ = 0xBF;
    std::optional<ChatError> failure_;
};

}  // namespace chat
