// The XMPP stanza reader on any bytes, fed in pieces whose sizes the input's first two bytes
// choose: it never crashes, reads the same events whatever the pieces, reads nothing after an
// error or the stream's end, keeps every element within the limits, and an element it read,
// written out again, reads back the same.
#include <string>
#include <vector>

#include "fuzz/support/FuzzTarget.h"
#include "platform/chat/XmlStanzaReader.h"

namespace {

using chat::XmlElement;
using chat::XmlStanzaReader;
using Kind = XmlStanzaReader::Event::Kind;

const QByteArray kOpen =
    "<stream:stream xmlns='jabber:client' xmlns:stream='http://etherx.jabber.org/streams'>";

std::vector<XmlStanzaReader::Event> readInPieces(const QByteArray& stream, unsigned seed) {
    XmlStanzaReader reader;
    std::vector<XmlStanzaReader::Event> events;
    qsizetype at = 0;
    do {
        // A small generator is enough to vary the cuts; a seed of 0 reads everything at once.
        qsizetype piece = stream.size();
        if (seed != 0) {
            seed = seed * 1103515245u + 12345u;
            piece = 1 + static_cast<qsizetype>((seed >> 16) % 97);
        }
        for (auto& event : reader.feed(stream.mid(at, piece))) events.push_back(std::move(event));
        at += piece;
    } while (at < stream.size());
    return events;
}

int depthOf(const XmlElement& element) {
    int deepest = 0;
    for (const auto& child : element.children()) deepest = std::max(deepest, depthOf(child));
    return deepest + 1;
}

// Whether the writer can say what the element holds: it declares no prefixes (an attribute
// keeps its qualified name, and only xml: needs no declaration) and takes an empty namespace
// for the parent's.
bool writable(const XmlElement& element, const std::string& parentXmlns) {
    if (element.xmlns().empty() && !parentXmlns.empty()) return false;
    for (const auto& [name, value] : element.attributes()) {
        if (name.find(':') != std::string::npos && name.rfind("xml:", 0) != 0) return false;
    }
    for (const auto& child : element.children()) {
        if (!writable(child, element.xmlns())) return false;
    }
    return true;
}

void checkRoundTrip(const XmlElement& element) {
    if (!writable(element, "jabber:client")) return;
    const std::string written = element.toXml("jabber:client");
    XmlStanzaReader again;
    again.feed(kOpen);
    auto events = again.feed(QByteArray::fromStdString(written));
    if (events.size() != 1 || events[0].kind != Kind::Element)
        fuzz::fail("an element read and written again does not read back");
    if (events[0].element.toXml("jabber:client") != written) fuzz::fail("an element changed on the way back");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const unsigned seed = static_cast<unsigned>(data[0]) << 8 | data[1];
    const QByteArray stream(reinterpret_cast<const char*>(data + 2), static_cast<qsizetype>(size - 2));

    const auto whole = readInPieces(stream, 0);
    const auto pieces = readInPieces(stream, seed | 1u);
    if (whole.size() != pieces.size()) fuzz::fail("the pieces changed how many events were read");
    const chat::XmlStreamLimits limits;
    for (std::size_t i = 0; i < whole.size(); ++i) {
        const auto& a = whole[i];
        const auto& b = pieces[i];
        if (a.kind != b.kind || a.code != b.code) fuzz::fail("the pieces changed an event");
        if ((a.kind == Kind::Error || a.kind == Kind::StreamClosed) && i + 1 != whole.size())
            fuzz::fail("an event after an error or the end of the stream");
        if (a.kind == Kind::Error && a.code == 0) fuzz::fail("an error without a code");
        if (a.kind != Kind::Element) continue;
        const std::string xml = a.element.toXml();
        if (xml != b.element.toXml()) fuzz::fail("the pieces changed an element");
        if (depthOf(a.element) + 1 > limits.depth) fuzz::fail("an element nested past the limit");
        checkRoundTrip(a.element);
    }
    return 0;
}
