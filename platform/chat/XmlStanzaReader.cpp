/*
 * Turns the bytes of an XMPP stream, fed in pieces cut anywhere, into events: the stream opened or
 * closed, a whole stanza, a dropped element, an error. feed lets guard_ split the bytes into
 * segments, passes those between elements straight to reader_, and collects an element's bytes in
 * held_ until its end. parse then builds the tree on open_ and reports it when the outermost
 * element closes. Once failed_ is set, feed answers no events until restart clears it.
 */
#include "platform/chat/XmlStanzaReader.h"

#include <QStringEncoder>
#include <string_view>

namespace chat {

namespace {

// The parser's text as UTF-8, made once: names, namespaces and most values are ASCII.
std::string utf8Of(QStringView text) {
    const auto size = static_cast<std::size_t>(text.size());
    const char16_t* from = text.utf16();
    std::string out(size, '\0');
    for (std::size_t i = 0; i < size; ++i) {
        if (from[i] >= 0x80) {
            // The first unit beyond ASCII ends the one-to-one copy: the whole text is encoded
            // again from its start.
            QStringEncoder encoder(QStringEncoder::Utf8);
            out.resize(static_cast<std::size_t>(encoder.requiredSpace(text.size())));
            // requiredSpace is an upper bound, so the string is cut to what the encoder wrote.
            out.resize(static_cast<std::size_t>(encoder.appendToBuffer(out.data(), text) - out.data()));
            return out;
        }
        out[i] = static_cast<char>(from[i]);
    }
    return out;
}

XmlElement elementFrom(const QXmlStreamReader& reader) {
    XmlElement element(utf8Of(reader.name()), utf8Of(reader.namespaceUri()));
    const auto attributes = reader.attributes();
    element.reserveAttributes(static_cast<std::size_t>(attributes.size()));
    for (const auto& attribute : attributes) {
        // Prefixed attributes keep their qualified name (xml:lang). The parser refuses a
        // repeated name, so there is nothing to look up.
        element.appendAttribute(utf8Of(attribute.qualifiedName()), utf8Of(attribute.value()));
    }
    return element;
}

// The start of a dropped element as far as it reads: its opening tags, each the first child of
// the one before (a message, its archive result, the forwarded message...), with attributes.
XmlElement startTagsOf(const QByteArray& prefix) {
    QXmlStreamReader reader;
    // The wrapper declares the default namespace and the stream prefix, which the fragment would
    // otherwise take from the stream around it.
    reader.addData("<s xmlns='jabber:client' xmlns:stream='http://etherx.jabber.org/streams'>");
    reader.addData(prefix.left(4096));
    bool inWrapper = false;
    std::vector<XmlElement> open;  // the element and its descendants still open
    while (!reader.atEnd()) {
        auto token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (!inWrapper) {
                inWrapper = true;
                continue;
            }
            // Bounds the depth of the tree: at most eight nested elements are kept.
            if (open.size() >= 8) break;
            open.push_back(elementFrom(reader));
        } else if (token == QXmlStreamReader::EndElement) {
            // With one element open, this is the dropped element's own end: it has no parent here
            // to be added to.
            if (open.size() <= 1) break;
            auto done = std::move(open.back());
            open.pop_back();
            open.back().addChild(std::move(done));
        } else if (token == QXmlStreamReader::Invalid) {
            break;
        }
    }
    // Elements the prefix left open are folded into their parents from the inside out: forwarded
    // into result, then result into message.
    while (open.size() > 1) {
        auto done = std::move(open.back());
        open.pop_back();
        open.back().addChild(std::move(done));
    }
    if (!open.empty()) return std::move(open.front());
    // Its opening tag never ended (too many attributes): its name at least.
    auto name = prefix.mid(1);
    // The name runs up to the first delimiter, so a tag cut off after "message to=" gives message.
    // A prefixed name gives an empty element, as its namespace is not known here.
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (QByteArray(" \t\r\n/>:").contains(name[i])) {
            if (name[i] == ':') return XmlElement();
            name.truncate(i);
            break;
        }
    }
    return XmlElement(name.left(64).toStdString(), "jabber:client");
}

}  // namespace

void XmlStanzaReader::restart() {
    guard_.reset();
    reader_.clear();
    held_.clear();
    open_.clear();
    failed_ = false;
    streamOpen_ = false;
    ++generation_;
}

// The Error event goes after those already collected, and half-built elements are let go.
void XmlStanzaReader::fail(std::vector<Event>& events, int code, std::string why) {
    failed_ = true;
    open_.clear();
    held_.clear();
    events.push_back({Event::Kind::Error, {}, std::move(why), code});
}

std::vector<XmlStanzaReader::Event> XmlStanzaReader::feed(const QByteArray& bytes) {
    std::vector<Event> events;
    if (failed_) return events;
    std::vector<XmlStreamGuard::Segment> segments;
    auto violation =
        guard_.scan(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), &segments);
    // What came before a violation is read as usual: stanzas complete before it still count.
    qsizetype at = 0;
    for (const auto& segment : segments) {
        const auto piece = bytes.mid(at, static_cast<qsizetype>(segment.length));
        at += static_cast<qsizetype>(segment.length);
        using Kind = XmlStreamGuard::Segment::Kind;
        if (segment.kind == Kind::Between) {
            reader_.addData(piece);
            parse(events);
        } else if (segment.kind == Kind::Element) {
            // Held back from reader_ until whole: an element dropped midway has then left no open
            // tag in the parser, and the stanzas after it still parse.
            held_ += piece;
            if (segment.ends) {
                reader_.addData(held_);
                held_.clear();
                parse(events);
            }
        } else if (segment.dropped) {
            // The start tags are read from what earlier segments put in held_; this segment's own
            // bytes are passed over.
            events.push_back({Event::Kind::Dropped, startTagsOf(held_), segment.dropped->description,
                              segment.dropped->code});
            held_.clear();
        }
        if (failed_) return events;
    }
    if (violation && !failed_) fail(events, violation->code, violation->description);
    return events;
}

void XmlStanzaReader::parse(std::vector<Event>& events) {
    while (!failed_ && !reader_.atEnd()) {
        auto token = reader_.readNext();
        switch (token) {
            case QXmlStreamReader::DTD:
            case QXmlStreamReader::EntityReference:
                return fail(events, ChatError::ProtocolError, "a document type or entity declaration");
            case QXmlStreamReader::Comment:
            case QXmlStreamReader::ProcessingInstruction:
                return fail(events, ChatError::ProtocolError, "a comment or processing instruction");
            case QXmlStreamReader::StartElement:
                if (!streamOpen_) {
                    // Judged by local name and namespace, so the prefix the server chose does not
                    // matter.
                    if (reader_.name() != u"stream" ||
                        reader_.namespaceUri() != u"http://etherx.jabber.org/streams") {
                        return fail(events, ChatError::ProtocolError,
                                    "the stream does not start with <stream:stream>");
                    }
                    streamOpen_ = true;
                    events.push_back({Event::Kind::StreamOpened, elementFrom(reader_), {}});
                } else {
                    open_.push_back(elementFrom(reader_));
                }
                break;
            case QXmlStreamReader::Characters:
                // Text with no element open, such as line breaks between stanzas, is dropped. Text
                // around a child is joined: "a", a child, then "b" gives "ab".
                if (!open_.empty()) open_.back().appendText(utf8Of(reader_.text()));
                break;
            case QXmlStreamReader::EndElement:
                // The stream's root is not put on open_, so an end tag with nothing open is the
                // stream's own.
                if (open_.empty()) {
                    events.push_back({Event::Kind::StreamClosed, {}, {}});
                    failed_ = true;  // nothing may follow the end of the stream
                    return;
                } else {
                    auto done = std::move(open_.back());
                    open_.pop_back();
                    if (open_.empty()) {
                        events.push_back({Event::Kind::Element, std::move(done), {}});
                    } else {
                        open_.back().addChild(std::move(done));
                    }
                }
                break;
            case QXmlStreamReader::Invalid:
                // The parser has merely run out of bytes; it goes on from here once feed adds
                // more.
                if (reader_.error() == QXmlStreamReader::PrematureEndOfDocumentError) return;
                return fail(events, ChatError::ProtocolError, reader_.errorString().toStdString());
            default:
                break;
        }
    }
}

}  // namespace chat
