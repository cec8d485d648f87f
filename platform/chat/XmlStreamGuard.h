#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/chat/ChatError.h"

namespace chat {

// What one XMPP stream may hold.
struct XmlStreamLimits {
    std::size_t elementBytes = 1 << 20;
    int depth = 64;  // open elements, the stream's own included
    int attributes = 64;
    std::size_t textBytes = 512 * 1024;
};

// Looks at the raw bytes of an XMPP stream before the XML parser does, and keeps the client
// from buffering or working without bound. A top-level element (a stanza) past a limit (its
// size, its nesting, the attributes of one of its tags, a text run in it) is dropped whole:
// the scan says so where the limit was passed and skips the rest of it, following only its
// structure, so what comes after it still reads (an archive that holds such a message must not
// end every connection that reads it). Past a limit outside a stanza (the stream's own opening
// tag, text between stanzas), the stream ends. It follows only the structure (tags, quotes,
// CDATA); the parser still judges whether the XML is well formed. Comments and document type
// declarations, which XMPP forbids, end the stream too, and so do bytes that are not UTF-8 or
// characters XML does not allow (the parser, fed piece by piece, would stall on some of them
// without a word, and read others differently by where a read ends).
class XmlStreamGuard {
  public:
    // How the scanned bytes go on, in order: between top-level elements (straight to the
    // parser), within one (held until it is whole), or within one being dropped.
    struct Segment {
        enum class Kind { Between, Element, Dropped };
        Kind kind;
        std::size_t length;
        // An Element segment that completes its element.
        bool ends = false;
        // A Dropped segment that starts dropping its element, and why.
        std::optional<ChatError> dropped;
    };

    explicit XmlStreamGuard(XmlStreamLimits limits = {}) : limits_(limits) {}

    // Scans the next bytes into segments (appended to *segments). Nothing when the stream may go
    // on; otherwise the error that ends it, the segments covering the bytes before the one that
    // broke the rule. After an error every later scan fails the same way.
    std::optional<ChatError> scan(std::string_view bytes, std::vector<Segment>* segments);
    // Forgets everything: the next bytes start a new stream.
    void reset();

    const XmlStreamLimits& limits() const { return limits_; }

  private:
    enum class State { Text, MarkupStart, StartTag, Quoted, EndTag, Declaration, Bang, CData };
    struct Verdict {
        std::optional<ChatError> limit;  // a limit passed: the element is dropped
        std::optional<ChatError> fatal;  // the stream ends
    };

    Verdict step(unsigned char c);
    bool utf8(unsigned char c);
    // How many of the bytes, from the first, step() would only count: 0 when the first needs it.
    std::size_t plainRun(std::string_view bytes) const;

    XmlStreamLimits limits_;
    State state_ = State::Text;
    std::int64_t depth_ = 0;
    int attributes_ = 0;
    std::size_t elementBytes_ = 0;
    std::size_t textBytes_ = 0;
    char quote_ = 0;
    unsigned char previous_ = 0;
    std::size_t matched_ = 0;  // of "[CDATA[" after "<!", or of "]]>" in CDATA or text
    bool streamOpened_ = false;
    bool inElement_ = false;  // within a top-level element, from its '<' to its last '>'
    bool dropping_ = false;   // ... one past a limit, being skipped
    int continuations_ = 0;   // of the UTF-8 character under way
    unsigned char nextLow_ = 0x80, nextHigh_ = 0xBF;
    std::optional<ChatError> failure_;
};

}  // namespace chat
