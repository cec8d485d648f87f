#include "platform/chat/XmlStanzaReader.h"

#include <string_view>

namespace chat {

namespace {

XmlElement elementFrom(const QXmlStreamReader& reader) {
    XmlElement element(reader.name().toString().toStdString(),
                       reader.namespaceUri().toString().toStdString());
    const auto attributes = reader.attributes();
    element.reserveAttributes(static_cast<std::size_t>(attributes.size()));
    for (const auto& attribute : attributes) {
        // Prefixed attributes keep their qualified name (xml:lang). The parser refuses a
        // repeated name, so there is nothing to look up.
        element.appendAttribute(attribute.qualifiedName().toString().toStdString(),
                                attribute.value().toString().toStdString());
    }
    return element;
}

}  // namespace

void XmlStanzaReader::restart() {
    guard_.reset();
    reader_.clear();
    open_.clear();
    failed_ = false;
    streamOpen_ = false;
    ++generation_;
}

void XmlStanzaReader::fail(std::vector<Event>& events, int code, std::string why) {
    failed_ = true;
    open_.clear();
    events.push_back({Event::Kind::Error, {}, std::move(why), code});
}

std::vector<XmlStanzaReader::Event> XmlStanzaReader::feed(const QByteArray& bytes) {
    std::vector<Event> events;
    if (failed_) return events;
    std::size_t accepted = 0;
    auto violation =
        guard_.scan(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), &accepted);
    // What came before the violation is read as usual: stanzas complete before it still count.
    reader_.addData(violation ? bytes.left(static_cast<qsizetype>(accepted)) : bytes);
    parse(events);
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
                if (!open_.empty()) open_.back().appendText(reader_.text().toString().toStdString());
                break;
            case QXmlStreamReader::EndElement:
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
                if (reader_.error() == QXmlStreamReader::PrematureEndOfDocumentError) return;
                return fail(events, ChatError::ProtocolError, reader_.errorString().toStdString());
            default:
                break;
        }
    }
}

}  // namespace chat
