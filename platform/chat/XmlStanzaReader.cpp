#include "platform/chat/XmlStanzaReader.h"

namespace chat {

namespace {

XmlElement elementFrom(const QXmlStreamReader& reader) {
    XmlElement element(reader.name().toString().toStdString(),
                       reader.namespaceUri().toString().toStdString());
    for (const auto& attribute : reader.attributes()) {
        // Prefixed attributes keep their qualified name (xml:lang).
        element.setAttribute(attribute.qualifiedName().toString().toStdString(),
                             attribute.value().toString().toStdString());
    }
    return element;
}

}  // namespace

void XmlStanzaReader::restart() {
    reader_.clear();
    open_.clear();
    elementBytes_ = 0;
    failed_ = false;
    streamOpen_ = false;
}

std::vector<XmlStanzaReader::Event> XmlStanzaReader::feed(const QByteArray& bytes) {
    std::vector<Event> events;
    if (failed_) return events;
    auto fail = [&](std::string why) {
        failed_ = true;
        events.push_back({Event::Kind::Error, {}, std::move(why)});
        return events;
    };
    if (!open_.empty()) {
        elementBytes_ += static_cast<std::size_t>(bytes.size());
        if (elementBytes_ > kMaxElementBytes) return fail("an element larger than the limit");
    }
    reader_.addData(bytes);
    while (!reader_.atEnd()) {
        auto token = reader_.readNext();
        switch (token) {
            case QXmlStreamReader::DTD:
            case QXmlStreamReader::EntityReference:
                return fail("a document type or entity declaration");
            case QXmlStreamReader::StartElement:
                if (!streamOpen_) {
                    if (reader_.name() != u"stream" ||
                        reader_.namespaceUri() != u"http://etherx.jabber.org/streams") {
                        return fail("the stream does not start with <stream:stream>");
                    }
                    streamOpen_ = true;
                    events.push_back({Event::Kind::StreamOpened, elementFrom(reader_), {}});
                } else {
                    if (open_.empty()) elementBytes_ = 0;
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
                    return events;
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
                if (reader_.error() == QXmlStreamReader::PrematureEndOfDocumentError) return events;
                return fail(reader_.errorString().toStdString());
            default:
                break;
        }
    }
    return events;
}

}  // namespace chat
