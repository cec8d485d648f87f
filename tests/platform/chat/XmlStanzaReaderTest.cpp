#include <gtest/gtest.h>

#include "platform/chat/XmlElement.h"
#include "platform/chat/XmlStanzaReader.h"

namespace {

using chat::XmlElement;
using chat::XmlStanzaReader;
using Kind = XmlStanzaReader::Event::Kind;

const QByteArray kOpen =
    "<?xml version='1.0'?><stream:stream xmlns='jabber:client' "
    "xmlns:stream='http://etherx.jabber.org/streams' "
    "id='s1' from='localhost' version='1.0'>";

TEST(XmlStanzaReader, AssemblesElementsWhateverTheChunks) {
    QByteArray stream = kOpen +
                        "<iq type='result' id='q1'><query xmlns='jabber:iq:roster'>"
                        "<item jid='zel2@localhost' name='&#x738B;&amp;co'/></query></iq>"
                        "<message><body>hi &lt;there&gt;</body></message></stream:stream>";
    for (int chunk : {1, 7, 1000}) {
        SCOPED_TRACE(chunk);
        XmlStanzaReader reader;
        std::vector<XmlStanzaReader::Event> events;
        for (int i = 0; i < stream.size(); i += chunk) {
            for (auto& e : reader.feed(stream.mid(i, chunk))) events.push_back(std::move(e));
        }
        ASSERT_EQ(events.size(), 4u);
        EXPECT_EQ(events[0].kind, Kind::StreamOpened);
        EXPECT_EQ(events[0].element.attribute("id"), "s1");
        ASSERT_EQ(events[1].kind, Kind::Element);
        const auto& iq = events[1].element;
        EXPECT_TRUE(iq.is("iq", "jabber:client"));
        auto* query = iq.child("query", "jabber:iq:roster");
        ASSERT_NE(query, nullptr);
        ASSERT_EQ(query->children().size(), 1u);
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
        kOpen + "<iq><unclosed></iq>",
    };
    for (const auto& bytes : bad) {
        XmlStanzaReader reader;
        auto events = reader.feed(bytes);
        ASSERT_FALSE(events.empty()) << bytes.toStdString();
        EXPECT_EQ(events.back().kind, Kind::Error) << bytes.toStdString();
        EXPECT_TRUE(reader.feed("<message/>").empty());
    }
}

TEST(XmlStanzaReader, RefusesAnElementLargerThanTheLimit) {
    XmlStanzaReader reader;
    reader.feed(kOpen + "<message><body>");
    QByteArray filler(64 * 1024, 'x');
    bool failed = false;
    for (std::size_t sent = 0; sent <= XmlStanzaReader::kMaxElementBytes + filler.size() && !failed;
         sent += static_cast<std::size_t>(filler.size())) {
        for (const auto& e : reader.feed(filler)) failed = failed || e.kind == Kind::Error;
    }
    EXPECT_TRUE(failed);
}

TEST(XmlStanzaReader, StartsAfreshAfterARestart) {
    XmlStanzaReader reader;
    reader.feed(kOpen + "<proceed xmlns='urn:ietf:params:xml:ns:xmpp-tls'/>");
    reader.restart();
    auto events = reader.feed(kOpen + "<features xmlns='http://etherx.jabber.org/streams'/>");
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].kind, Kind::StreamOpened);
    EXPECT_TRUE(events[1].element.is("features", "http://etherx.jabber.org/streams"));
}

TEST(XmlElement, WritesEscapedXmlThatReadsBack) {
    XmlElement message("message", "jabber:client");
    message.setAttribute("to", "a'b\"c@localhost");
    message.addChild(XmlElement("body", "jabber:client")).setText("1 < 2 & \"x\"\x01 done");
    message.addChild(XmlElement("x", "urn:example")).addChild(XmlElement("y", "urn:example"));
    auto xml = message.toXml();
    EXPECT_EQ(xml.find("xmlns='jabber:client'"), std::string::npos) << "the stream's namespace is implied";
    EXPECT_NE(xml.find("<x xmlns='urn:example'><y/></x>"), std::string::npos) << xml;

    XmlStanzaReader reader;
    reader.feed(kOpen);
    auto events = reader.feed(QByteArray::fromStdString(xml));
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].element.attribute("to"), "a'b\"c@localhost");
    EXPECT_EQ(events[0].element.childText("body"), "1 < 2 & \"x\" done") << "control characters are dropped";
    EXPECT_NE(events[0].element.child("x", "urn:example"), nullptr);
}

TEST(XmlElement, MendsTextThatIsNotUtf8) {
    struct Case {
        const char* name;
        std::string in;
        std::string out;
    };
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
        ASSERT_EQ(events[0].kind, Kind::Element) << events[0].error;
        EXPECT_EQ(events[0].element.text(), c.out);
    }
}

}  // namespace
