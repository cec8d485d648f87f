// The chat message reader on whatever a peer sends: any message stanza reads without a crash
// into a body whose kind, numbers, addresses and extension stay within their bounds, and what
// was read, written out again as the app writes it, reads back the same.
#include <cmath>
#include <string>

#include "fuzz/support/FuzzTarget.h"
#include "platform/chat/XmlStanzaReader.h"
#include "platform/chat/XmppMessageCodec.h"

namespace {

using chat::BodyKind;
using chat::MessageBody;
using chat::XmppMessageCodec;

// The opening of a stream, fed to a reader before a message. A stanza is a child of the stream
// element, so without this the message would itself stand where the root belongs. Its default
// namespace is the one toXml is given below, which lets the written message leave its own out.
const QByteArray kOpen =
    "<stream:stream xmlns='jabber:client' xmlns:stream='http://etherx.jabber.org/streams'>";

// Both ends count as inside, so a latitude of exactly 90 passes and 90.5 does not. NaN and the
// infinities fail.
bool within(double value, double low, double high) {
    return std::isfinite(value) && value >= low && value <= high;
}

void checkBounds(const XmppMessageCodec::Content& content) {
    if (content.bodies.size() != 1) fuzz::fail("a message read as other than one body");
    const auto& body = content.bodies.front();
    const int kind = static_cast<int>(body.kind);
    // The test leans on Command being the last kind. A kind added after it would be reported here
    // until the bound is moved.
    if (kind < 0 || kind > static_cast<int>(BodyKind::Command)) fuzz::fail("a kind out of range");
    // An empty address passes, since it means there is nothing to fetch. A filled one has to
    // satisfy the codec's own test for fetching.
    for (const auto* url : {&body.remotePath, &body.thumbnailRemotePath}) {
        if (!url->empty() && !XmppMessageCodec::isFetchableUrl(*url))
            fuzz::fail("an address not to fetch kept");
    }
    if (!within(body.latitude, -90, 90) || !within(body.longitude, -180, 180))
        fuzz::fail("a location off the globe");
    for (double size : {body.width, body.height, body.thumbnailWidth, body.thumbnailHeight}) {
        if (!within(size, 0, 100000)) fuzz::fail("a picture size out of range");
    }
    if (body.duration < 0 || body.duration > 86400 || body.fileLength < 0)
        fuzz::fail("a length out of range");
    if (body.displayName.size() > 255 || body.mimeType.size() > 255) fuzz::fail("a name too long");
    // The order matters: null means no extension and passes, and the entries are counted after the
    // value is known to be a dictionary.
    if (!content.ext.isNull() && (!content.ext.isDictionary() || content.ext.members().size() > 256))
        fuzz::fail("an extension that is not a dictionary of at most 256 entries");
}

// Local paths and download states are left out, as they describe files on one device. Sizes and
// coordinates are compared exactly, so the written text has to give back the very same double.
bool sameBody(const MessageBody& a, const MessageBody& b) {
    // Thumbnail sizes without a thumbnail to fetch are not written.
    bool thumbnails = a.thumbnailRemotePath == b.thumbnailRemotePath &&
                      (a.thumbnailRemotePath.empty() ||
                       (a.thumbnailWidth == b.thumbnailWidth && a.thumbnailHeight == b.thumbnailHeight));
    return a.kind == b.kind && a.text == b.text && a.remotePath == b.remotePath &&
           a.displayName == b.displayName && a.mimeType == b.mimeType && a.fileLength == b.fileLength &&
           a.width == b.width && a.height == b.height && a.duration == b.duration &&
           a.latitude == b.latitude && a.longitude == b.longitude && a.address == b.address && thumbnails;
}

void checkRoundTrip(const XmppMessageCodec::Content& content, bool group) {
    chat::Message message;
    message.messageId = "fuzz-1";
    message.isGroup = group;
    message.bodies = content.bodies;
    message.ext = content.ext;
    auto written = XmppMessageCodec::encode(message, "zel2@localhost");
    // Through the wire's own writer and reader, as another installation would get it.
    chat::XmlStanzaReader reader;
    // What the opening yields is dropped here, so the count below covers the message alone.
    reader.feed(kOpen);
    auto events = reader.feed(QByteArray::fromStdString(written.toXml("jabber:client")));
    if (events.size() != 1 || events[0].kind != chat::XmlStanzaReader::Event::Kind::Element)
        fuzz::fail("a message the app wrote does not read as one stanza");
    auto again = XmppMessageCodec::decode(events[0].element);
    if (!again) fuzz::fail("a message the app wrote reads as no message");
    if (!sameBody(content.bodies.front(), again->bodies.front())) fuzz::fail("a body changed on the way");
    if (!(again->ext == content.ext)) fuzz::fail("the extension changed on the way");
    if (XmppMessageCodec::messageIdOf(events[0].element) != message.messageId) fuzz::fail("the id was lost");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    chat::XmlStanzaReader reader;
    reader.feed(kOpen);
    // The input sits inside an open stream, so it needs no header of its own and may hold several
    // stanzas, which are checked one by one.
    auto events = reader.feed(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    for (const auto& event : events) {
        if (event.kind != chat::XmlStanzaReader::Event::Kind::Element || event.element.name() != "message")
            continue;
        const auto& stanza = event.element;
        // The results of these three calls are not used. They run so that a stanza which decode()
        // turns down has still been through them.
        XmppMessageCodec::messageIdOf(stanza);
        XmppMessageCodec::receiptFor(stanza);
        XmppMessageCodec::delayOf(stanza);
        auto content = XmppMessageCodec::decode(stanza);
        if (!content) continue;
        // The bounds come first because they establish that there is exactly one body, and the
        // round trip takes bodies.front() without asking.
        checkBounds(*content);
        checkRoundTrip(*content, stanza.attribute("type") == "groupchat");
    }
    return 0;
}
