/*
 * Exercises the incremental XML stream reader and the element tree it builds. Bytes are fed in
 * pieces of several sizes and the returned events are gathered in order, since the result must not
 * depend on where a network read happens to end. The cases separate two outcomes of bad input: a
 * stanza past a limit is dropped and reading goes on, while anything malformed or forbidden ends
 * the stream. The element tests write a tree as XML and read it back through the same reader, so
 * the two sides are checked against each other.
 */
#include <gtest/gtest.h>

#include "platform/chat/XmlElement.h"
#include "platform/chat/XmlStanzaReader.h"

namespace {

using chat::ChatError;
using chat::XmlElement;
using chat::XmlStanzaReader;
using Kind = XmlStanzaReader::Event::Kind;

// The stream element is left open, so whatever is fed next becomes its child. Its default
// namespace puts elements without a prefix in jabber:client.
const QByteArray kOpen =
    "<?xml version='1.0'?><stream:stream xmlns='jabber:client' "
    "xmlns:stream='http://etherx.jabber.org/streams' "
    "id='s1' from='localhost' version='1.0'>";

TEST(XmlStanzaReader, AssemblesElementsWhateverTheChunks) {
    QByteArray stream = kOpen +
                        "<iq type='result' id='q1'><query xmlns='jabber:iq:roster'>"
                        "<item jid='zel2@localhost' name='&#x738B;&amp;co'/></query></iq>"
                        "<message><body>hi &lt;there&gt;</body></message></stream:stream>";
    // Pieces of 1 byte split every tag and entity, while 1000 is more than the whole stream and
    // gives it in one read.
    for (int chunk : {1, 7, 1000}) {
        SCOPED_TRACE(chunk);
        XmlStanzaReader reader;
        std::vector<XmlStanzaReader::Event> events;
        for (int i = 0; i < stream.size(); i += chunk) {
            for (auto& e : reader.feed(stream.mid(i, chunk))) events.push_back(std::move(e));
        }
        // The four events are the stream's opening, the iq, the message and the stream's end;
        // nested elements make no events of their own.
        ASSERT_EQ(events.size(), 4u);
        EXPECT_EQ(events[0].kind, Kind::StreamOpened);
        EXPECT_EQ(events[0].element.attribute("id"), "s1");
        ASSERT_EQ(events[1].kind, Kind::Element);
        const auto& iq = events[1].element;
        EXPECT_TRUE(iq.is("iq", "jabber:client"));
        auto* query = iq.child("query", "jabber:iq:roster");
        ASSERT_NE(query, nullptr);
        ASSERT_EQ(query->children().size(), 1u);
        // The character reference &#x738B; is decoded to the Chinese character and &amp; to a
        // plain ampersand.
        EXPECT_EQ(query->children()[0].attribute("name"), "王&co");
        EXPECT_EQ(events[2].element.childText("body"), "hi <there>");
        EXPECT_EQ(events[3].kind, Kind::StreamClosed);
    }
}

TEST(XmlStanzaReader, RefusesWhatAServerMustNotSend) {
    const QByteArray bad[] = {
        "<?xml version='1.0'?><!DOCTYPE x [<!ENTITY a 'aaaa'>]><stream:stream "
        "xmlns:stream='http://etherx.jabber.org/streams'>",
        "<html><body/></html>",
        // Judged once the structure says the element is whole.
        kOpen + "<iq><unclosed></iq></iq>",
    };
    // Only the last event has to be the error, because an input with a good header can open the
    // stream first. After it the reader stays silent, even for a well-formed message.
    for (const auto& bytes : bad) {
        XmlStanzaReader reader;
        auto events = reader.feed(bytes);
        ASSERT_FALSE(events.empty()) << bytes.toStdString();
        EXPECT_EQ(events.back().kind, Kind::Error) << bytes.toStdString();
        EXPECT_TRUE(reader.feed("<message/>").empty());
    }
}

TEST(XmlStanzaReader, DropsAnElementLargerThanTheLimitAndReadsOn) {
    XmlStanzaReader reader;
    reader.feed(kOpen + "<message id='big'><body>");
    // Short texts in many elements: the element's size is what passes its limit.
    QByteArray filler = QByteArray("<i>x</i>").repeated(8 * 1024);
    std::vector<XmlStanzaReader::Event> events;
    // One filler is 8 bytes times 8192, or 64 KiB. The loop sends more than three times the limit,
    // so the reader has to keep skipping long after the limit is passed.
    for (std::size_t sent = 0; sent <= XmlStanzaReader::kMaxElementBytes * 3;
         sent += static_cast<std::size_t>(filler.size())) {
        for (auto& e : reader.feed(filler)) events.push_back(std::move(e));
    }
    for (auto& e : reader.feed("</body></message><message id='next'/>")) events.push_back(std::move(e));
    // However many reads the oversized message takes, it is reported once. Its name and attributes
    // came before the limit was passed and are still known.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].kind, Kind::Dropped);
    EXPECT_EQ(events[0].code, ChatError::StanzaTooLarge);
    EXPECT_EQ(events[0].element.name(), "message") << "what it was, for the log";
    EXPECT_EQ(events[0].element.attribute("id"), "big");
    EXPECT_EQ(events[1].kind, Kind::Element);
    EXPECT_EQ(events[1].element.attribute("id"), "next");
}

TEST(XmlStanzaReader, StartsAfreshAfterARestart) {
    XmlStanzaReader reader;
    reader.feed(kOpen + "<proceed xmlns='urn:ietf:params:xml:ns:xmpp-tls'/>");
    reader.restart();
    // The second header brings its own XML declaration, which is allowed only at the start of a
    // document. Without the restart it would fall in the middle of the old one.
    auto events = reader.feed(kOpen + "<features xmlns='http://etherx.jabber.org/streams'/>");
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].kind, Kind::StreamOpened);
    EXPECT_TRUE(events[1].element.is("features", "http://etherx.jabber.org/streams"));
}

TEST(XmlElement, WritesEscapedXmlThatReadsBack) {
    XmlElement message("message", "jabber:client");
    message.setAttribute("to", "a'b\"c@localhost");
    // A parser turns a raw tab or line break in an attribute into a space, and a raw CR LF in text
    // into a single LF. These values come back unchanged only if they are written as character
    // references.
    message.setAttribute("note", "tab\tline\r\nend");
    message.addChild(XmlElement("body", "jabber:client")).setText("1 < 2 & \"x\"\x01 done\r\n");
    // addChild() returns the new child, so y ends up inside x. It shares the namespace of x and is
    // therefore written without a declaration.
    message.addChild(XmlElement("x", "urn:example")).addChild(XmlElement("y", "urn:example"));
    auto xml = message.toXml();
    EXPECT_EQ(xml.find("xmlns='jabber:client'"), std::string::npos) << "the stream's namespace is implied";
    EXPECT_NE(xml.find("<x xmlns='urn:example'><y/></x>"), std::string::npos) << xml;

    XmlStanzaReader reader;
    reader.feed(kOpen);
    auto events = reader.feed(QByteArray::fromStdString(xml));
    // The stream's opening was returned by the earlier feed and discarded there, so the message is
    // the only event here.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].element.attribute("to"), "a'b\"c@localhost");
    EXPECT_EQ(events[0].element.childText("body"), "1 < 2 & \"x\" done\r\n")
        << "control characters are dropped";
    EXPECT_EQ(events[0].element.attribute("note"), "tab\tline\r\nend") << "line breaks survive in attributes";
    EXPECT_NE(events[0].element.child("x", "urn:example"), nullptr);
}

// The XML namespace cannot be declared: an element a peer put there is written with its prefix
// and reads back the same.
TEST(XmlElement, AnElementInTheXmlNamespaceWritesItsPrefix) {
    XmlStanzaReader reader;
    reader.feed(kOpen);
    auto events = reader.feed("<message><xml:note a='1'><b/></xml:note></message>");
    ASSERT_EQ(events.size(), 1u);
    const std::string xml = events[0].element.toXml();
    // Neither message nor b gets an xmlns, since both are in the stream's own namespace.
    EXPECT_EQ(xml, "<message><xml:note a='1'><b/></xml:note></message>");
    XmlStanzaReader again;
    again.feed(kOpen);
    events = again.feed(QByteArray::fromStdString(xml));
    ASSERT_EQ(events.size(), 1u);
    ASSERT_EQ(events[0].kind, Kind::Element);
    EXPECT_EQ(events[0].element.toXml(), xml);
}

TEST(XmlElement, MendsTextThatIsNotUtf8) {
    struct Case {
        const char* name;
        std::string in;
        std::string out;
    };
    // Each byte that cannot stand becomes one U+FFFD, written EF BF BD: the two bytes of the cut
    // sequence give two of them, the three of the surrogate give three. U+FFFF is well-formed
    // UTF-8 but not an XML character, so it is replaced as well. Some literals are split because a
    // following b would be read as another hex digit of the escape.
    const Case cases[] = {
        {"valid Chinese and emoji", "王小明 \xF0\x9F\x98\x80", "王小明 \xF0\x9F\x98\x80"},
        {"stray byte",
         "a\xFF"
         "b",
         "a\xEF\xBF\xBD"
         "b"},
        {"cut sequence at the end", "ab\xE7\x8E", "ab\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"overlong slash", "\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"surrogate", "\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"not a character", "\xEF\xBF\xBF", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        XmlElement body("body", "jabber:client");
        body.setText(c.in);
        XmlStanzaReader reader;
        reader.feed(kOpen);
        auto events = reader.feed(QByteArray::fromStdString(body.toXml()));
        ASSERT_EQ(events.size(), 1u);
        // Unmended, such bytes would make the reader end the stream, so one bad text would cost
        // the whole connection.
        ASSERT_EQ(events[0].kind, Kind::Element) << events[0].error;
        EXPECT_EQ(events[0].element.text(), c.out);
    }
}

}  // namespace

namespace {

QByteArray repeated(const QByteArray& piece, int times) {
    QByteArray out;
    // Reserving the full size first avoids repeated copying while megabytes are put together.
    out.reserve(piece.size() * times);
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

// Attributes of distinct names (a parser refuses a repeated one at once).
QByteArray attributes(int count) {
    // Each attribute starts with a space, so the result can follow a tag name directly: a count of
    // 2 gives " a0='1' a1='1'".
    QByteArray out;
    for (int i = 0; i < count; ++i) out += " a" + QByteArray::number(i) + "='1'";
    return out;
}

// One input and the code its event must carry. The bytes are a whole stream from its header on,
// not just the offending part.
struct Hostile {
    const char* name;
    QByteArray bytes;
    int code;
};

// Past a limit within a stanza: the stanza is dropped, and what follows it still reads.
std::vector<Hostile> oversizedStanzas() {
    // Each entry must begin with kOpen, because the test cuts that many bytes off to put another
    // stanza in front. The code names the limit that is passed first: many short texts add up to a
    // stanza that is too large, while one long text passes the text limit before that.
    return {
        {"50 MB stanza",
         kOpen + "<message>" + repeated("<b>" + QByteArray(1000, 'x') + "</b>", 50'000) + "</message>",
         ChatError::StanzaTooLarge},
        {"50 MB text", kOpen + "<message><body>" + QByteArray(50 << 20, 'x') + "</body></message>",
         ChatError::TextTooLong},
        {"50 MB of attribute value", kOpen + "<message a='" + QByteArray(50 << 20, 'x') + "'/>",
         ChatError::StanzaTooLarge},
        {"100,000 nested levels closed", kOpen + repeated("<a>", 100'000) + repeated("</a>", 100'000),
         ChatError::NestingTooDeep},
        {"100,000 attributes on a stanza", kOpen + "<message" + attributes(100'000) + "/>",
         ChatError::TooManyAttributes},
        {"long CDATA",
         kOpen + "<message><body><![CDATA[" + QByteArray(600 * 1024, 'x') + "]]></body></message>",
         ChatError::TextTooLong},
        {"1,000,000 nested levels, never closed", kOpen + repeated("<a>", 1'000'000),
         ChatError::NestingTooDeep},
    };
}

// Everything else ends the stream.
std::vector<Hostile> hostileInputs() {
    // Here the fault lies in the header, between stanzas or in the XML itself, so there is no
    // single stanza that could be dropped to carry on. The NUL is added as a separate byte array
    // because a plain literal would end at it.
    return {
        {"50 MB stream header", "<stream:stream a='" + QByteArray(50 << 20, 'x') + "'>",
         ChatError::StanzaTooLarge},
        {"100,000 attributes on the stream",
         "<stream:stream xmlns:stream='http://etherx.jabber.org/streams'" + attributes(100'000) + ">",
         ChatError::TooManyAttributes},
        {"long text between stanzas", kOpen + QByteArray(600 * 1024, ' '), ChatError::TextTooLong},
        {"comment", kOpen + "<!-- a -->", ChatError::ProtocolError},
        {"processing instruction", kOpen + "<?evil x?>", ChatError::ProtocolError},
        // Fed piece by piece, the parser would wait for ever on these instead of failing.
        {"bytes that are not UTF-8", kOpen + "<message>\xE6rom</message>", ChatError::ProtocolError},
        {"a surrogate", kOpen + "<message a='\xED\xA0\x80'/>", ChatError::ProtocolError},
        {"a NUL character", kOpen + "<message><body>a" + QByteArray(1, '\0') + "b</body></message>",
         ChatError::ProtocolError},
        {"U+FFFF", kOpen + "<message><body>\xEF\xBF\xBF</body></message>", ChatError::ProtocolError},
        {"\"]]>\" in text", kOpen + "<message>a]]>b</message>", ChatError::ProtocolError},
    };
}

TEST(XmlStanzaReaderLimits, HostileInputEndsTheStreamWhateverTheReads) {
    for (const auto& c : hostileInputs()) {
        // A piece of 0 stands for the whole input in one read.
        for (int piece : {0, 1, 4096, 65536}) {
            // Byte by byte, the 50 MB inputs would take some fifty million calls, so that size is
            // kept for the short ones.
            if (piece == 1 && c.bytes.size() > 100'000) continue;
            SCOPED_TRACE(std::string(c.name) + " in pieces of " + std::to_string(piece));
            XmlStanzaReader reader;
            std::vector<XmlStanzaReader::Event> events;
            int step = piece == 0 ? static_cast<int>(c.bytes.size()) : piece;
            // Feeding stops at the first error, which makes the last event the one that ended the
            // stream.
            for (qsizetype at = 0;
                 at < c.bytes.size() && (events.empty() || events.back().kind != Kind::Error); at += step) {
                for (auto& e : reader.feed(c.bytes.mid(at, step))) events.push_back(std::move(e));
            }
            ASSERT_FALSE(events.empty());
            EXPECT_EQ(events.back().kind, Kind::Error);
            EXPECT_EQ(events.back().code, c.code) << events.back().error;
            EXPECT_TRUE(reader.feed("<message/>").empty()) << "nothing is read after the error";
        }
    }
}

TEST(XmlStanzaReaderLimits, StanzaPastALimitIsDroppedWhateverTheReadsAndTheStreamGoesOn) {
    const QByteArray after = "<message id='after'><body>still here</body></message>";
    for (const auto& c : oversizedStanzas()) {
        // Only the entry that never closes its levels ends with an opening tag; the closed one
        // ends with "</a>", which does not match.
        const bool closed = !c.bytes.endsWith("<a>");
        // A small stanza goes on each side of the large one. Expected are the stream's opening,
        // "before", the drop and then "after", in that order.
        const QByteArray stream = kOpen + "<message id='before'/>" + c.bytes.mid(kOpen.size()) + after;
        for (int piece : {0, 1, 4096, 65536}) {
            if (piece == 1 && stream.size() > 100'000) continue;
            SCOPED_TRACE(std::string(c.name) + " in pieces of " + std::to_string(piece));
            XmlStanzaReader reader;
            std::vector<XmlStanzaReader::Event> events;
            int step = piece == 0 ? static_cast<int>(stream.size()) : piece;
            for (qsizetype at = 0; at < stream.size(); at += step) {
                for (auto& e : reader.feed(stream.mid(at, step))) events.push_back(std::move(e));
            }
            ASSERT_GE(events.size(), 3u);
            EXPECT_EQ(events[1].element.attribute("id"), "before");
            EXPECT_EQ(events[2].kind, Kind::Dropped);
            EXPECT_EQ(events[2].code, c.code) << events[2].error;
            if (closed) {
                ASSERT_EQ(events.size(), 4u);
                EXPECT_EQ(events[3].element.childText("body"), "still here");
            } else {
                // With the levels still open, the last message is nested inside the element being
                // skipped, so no fourth event comes.
                EXPECT_EQ(events.size(), 3u) << "the rest is part of the dropped element";
            }
        }
    }
}

TEST(XmlStanzaReaderLimits, WhatStaysWithinTheLimitsIsRead) {
    // Just under each limit, and the size counted per stanza, not per stream.
    QByteArray body(500 * 1024, 'x');
    // Each text is 512,000 bytes, and the three messages together pass 1.5 MB, which would fail if
    // sizes were added up over the stream. The space after each message is text between stanzas
    // and makes no event.
    QByteArray stream = kOpen;
    for (int i = 0; i < 3; ++i) stream += "<message><body>" + body + "</body></message> ";
    stream += "<iq" + attributes(60) + "/>";
    // The CDATA section ends at the last "]]>", which leaves "<x>]" as its content: a literal
    // text, not a tag, with one bracket kept.
    stream += "<a>" + repeated("<b>", 60) + "<![CDATA[<x>]]]>" + repeated("</b>", 60) + "</a>";
    XmlStanzaReader reader;
    std::vector<XmlStanzaReader::Event> events;
    for (qsizetype at = 0; at < stream.size(); at += 1000) {
        for (auto& e : reader.feed(stream.mid(at, 1000))) events.push_back(std::move(e));
    }
    // The stream's opening, three messages, the iq and the nested element make six, so index 3 is
    // the last message and index 5 the deep tree.
    ASSERT_EQ(events.size(), 6u);
    for (const auto& e : events) EXPECT_NE(e.kind, Kind::Error) << e.error;
    EXPECT_EQ(events[3].element.childText("body").size(), body.size());
    const XmlElement* deepest = &events[5].element;
    while (!deepest->children().empty()) deepest = &deepest->children().front();
    EXPECT_EQ(deepest->text(), "<x>]");
}

// A text or an attribute's value exactly as long as its limit allows is read; one byte more
// drops its stanza, however the bytes come.
TEST(XmlStanzaReaderLimits, ALimitHoldsToTheByte) {
    // The limits are taken from a default-built object, so the cases move along when a default
    // changes. The reader below is built without arguments and has to use the same values.
    const chat::XmlStreamLimits limits;
    // The attribute's stanza holds 16 bytes besides its value.
    const std::size_t textRoom = limits.textBytes, valueRoom = limits.elementBytes - 16;
    struct Case {
        const char* name;
        QByteArray stanza;
        bool read;
    };
    auto text = [](std::size_t n) {
        return "<message><body>" + QByteArray(static_cast<qsizetype>(n), 'x') + "</body></message>";
    };
    auto value = [](std::size_t n) {
        return "<message id='" + QByteArray(static_cast<qsizetype>(n), 'x') + "'/>";
    };
    const std::vector<Case> cases = {
        {"text at its limit", text(textRoom), true},
        {"text one byte over", text(textRoom + 1), false},
        {"value filling the stanza", value(valueRoom), true},
        {"value one byte over", value(valueRoom + 1), false},
    };
    for (const auto& c : cases) {
        const QByteArray stream = kOpen + c.stanza + "<message id='after'/>";
        for (int piece : {0, 1000, 4096}) {
            SCOPED_TRACE(std::string(c.name) + " in pieces of " + std::to_string(piece));
            XmlStanzaReader reader;
            std::vector<XmlStanzaReader::Event> events;
            const int step = piece == 0 ? static_cast<int>(stream.size()) : piece;
            for (qsizetype at = 0; at < stream.size(); at += step) {
                for (auto& e : reader.feed(stream.mid(at, step))) events.push_back(std::move(e));
            }
            // The count is the same either way, since a stanza that is too large leaves a drop
            // event in its place. The message after it must be read in both cases.
            ASSERT_EQ(events.size(), 3u);
            EXPECT_EQ(events[1].kind, c.read ? Kind::Element : Kind::Dropped) << events[1].error;
            EXPECT_EQ(events[2].element.attribute("id"), "after");
        }
    }
}

}  // namespace

namespace {

TEST(XmlElement, DeepTreeIsDestroyedWithoutRecursion) {
    XmlElement top("a");
    // Each pass puts the old tree inside a new parent, giving 1,000,001 levels in the end. The
    // tree is moved, not copied, as copying it on each pass would take far too long.
    for (int i = 0; i < 1'000'000; ++i) {
        XmlElement parent("a");
        parent.addChild(std::move(top));
        top = std::move(parent);
    }
    top = XmlElement("done");  // the old tree goes here; recursion would overflow the stack
    EXPECT_EQ(top.name(), "done");
}

}  // namespace
