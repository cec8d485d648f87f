// The wire format of chat messages: what the app sends reads back the same, what a standard
// client sends reads as the kind a person would expect, and whatever a hostile peer sends reads
// as far as it makes sense, without trusting a bad address or number.
#include <gtest/gtest.h>

#include "platform/chat/XmlStanzaReader.h"
#include "platform/chat/XmppMessageCodec.h"

namespace {

using chat::BodyKind;
using chat::MessageBody;
using chat::XmlElement;
using chat::XmppMessageCodec;

// Feeds XML to a real stanza reader and checks what the message codec makes of it. The path is the
// same for most tests: a string, or a message encoded and turned to XML, goes through overTheWire,
// which parses it inside an open stream, and the resulting element goes to decode or to one of the
// codec's small readers for ids, receipts, markers and delays. The encoder's own output is
// inspected as well, for what other clients will look at. Tables of cases carry the variants, and
// the helpers report a failed parse or decode but return an empty value, so a loop can go on to
// its next case.
const QByteArray kStreamOpen =
    "<stream:stream xmlns='jabber:client' xmlns:stream='http://etherx.jabber.org/streams'>";

// A stanza as the other side's reader would see it.
XmlElement overTheWire(const std::string& xml) {
    // The reader is fed the stream opening first, because a stanza exists only as a child of the
    // stream and takes its default namespace, jabber:client, from there. A new reader for each
    // call keeps one case from leaving state behind for the next.
    chat::XmlStanzaReader reader;
    reader.feed(kStreamOpen);
    auto events = reader.feed(QByteArray::fromStdString(xml));
    // The string must hold exactly one complete stanza. Half of one would give no event and two
    // would give a second that no caller looks at.
    EXPECT_EQ(events.size(), 1u) << xml;
    // EXPECT does not stop the function, so an empty list has to be caught here before the first
    // event is read.
    return events.empty() ? XmlElement() : events[0].element;
}

// Gives the first body of a message. When decoding fails or finds no body, the caller gets a
// default MessageBody; checks for empty fields would pass on that, so the expectation in here is
// what reports the failure.
MessageBody decodedBody(const std::string& xml) {
    auto content = XmppMessageCodec::decode(overTheWire(xml));
    EXPECT_TRUE(content) << xml;
    return content && !content->bodies.empty() ? content->bodies[0] : MessageBody();
}

// Wraps a body in a message with a fixed id, which the round trip looks for again.
chat::Message message(MessageBody body, bool group = false) {
    chat::Message m;
    m.messageId = "5f0c-id";
    m.isGroup = group;
    m.bodies.push_back(std::move(body));
    // One entry for each shape an extension value can take here: text with markup characters and
    // Chinese, a boolean, an integer, a fraction and a list of mixed types. 0.25 has an exact
    // binary form, so comparing it for equality after a trip through text is fair.
    m.ext = core::Value::dictionary({{"userHead", "http://127.0.0.1/h.png"},
                                     {"nickName", "王小明 & <co>"},
                                     {"isPlayed", false},
                                     {"count", 3},
                                     {"ratio", 0.25},
                                     {"list", core::Value::array({1, "a"})}});
    return m;
}

TEST(XmppMessageCodec, WhatTheAppSendsReadsBackTheSame) {
    // The path given here is the sender's local file. What the other side can use are the remote
    // addresses, which are set by hand because nothing is uploaded in this test.
    auto image = MessageBody::makeImage("/x/photo.png");
    image.remotePath = "http://127.0.0.1:5280/file_share/a/image.jpg";
    image.thumbnailRemotePath = "http://127.0.0.1:5280/file_share/b/thumbnail.jpg";
    image.fileLength = 123456;
    image.width = 640;
    image.height = 480;
    image.thumbnailWidth = 200;
    image.thumbnailHeight = 150;
    auto voice = MessageBody::makeVoice("/x/a.m4a", 7);
    voice.remotePath = "https://upload.example/v/audio.m4a";
    // The text holds a literal &amp;amp; in its unescaped form, an ampersand followed by amp and a
    // semicolon, which must come back as those five characters; unescaping twice would shorten it
    // to one. The negative latitude covers the sign.
    const MessageBody bodies[] = {
        MessageBody::makeText("你好 [):] <b>&amp;</b>\n第二行"),
        image,
        voice,
        MessageBody::makeLocation(-33.8688, 151.2093, "Sydney NSW"),
        MessageBody::makeCommand("refreshClass"),
    };
    for (const auto& body : bodies) {
        for (bool group : {false, true}) {
            // Names the failing combination by number: the kind times ten, plus one for a group. A
            // kind of 2 sent to a group shows as 21.
            SCOPED_TRACE(static_cast<int>(body.kind) * 10 + group);
            auto sent = message(body, group);
            // The stanza is written out as text and parsed again, so escaping and namespaces are
            // tested too and not just the element tree that encode built.
            auto stanza = overTheWire(XmppMessageCodec::encode(sent, "zel2@localhost").toXml());
            EXPECT_EQ(stanza.attribute("type"), group ? "groupchat" : "chat");
            EXPECT_EQ(XmppMessageCodec::messageIdOf(stanza), "5f0c-id");
            // A receipt is asked for in a one-to-one chat and not in a group.
            EXPECT_EQ(XmppMessageCodec::asksForReceipt(stanza), !group)
                << "rooms pass messages on themselves";
            auto content = XmppMessageCodec::decode(stanza);
            ASSERT_TRUE(content);
            // The whole dictionary is compared, so a value that comes back with another type, such
            // as the text "3" for the number 3, fails as well as one that is lost.
            EXPECT_EQ(content->ext, sent.ext);
            const auto& got = content->bodies.at(0);
            EXPECT_EQ(got.kind, body.kind);
            EXPECT_EQ(got.text, body.text);
            EXPECT_EQ(got.remotePath, body.remotePath);
            EXPECT_EQ(got.thumbnailRemotePath, body.thumbnailRemotePath);
            EXPECT_EQ(got.displayName, body.displayName);
            EXPECT_EQ(got.fileLength, body.fileLength);
            EXPECT_EQ(got.duration, body.duration);
            EXPECT_EQ(got.width, body.width);
            EXPECT_EQ(got.thumbnailHeight, body.thumbnailHeight);
            // Coordinates are compared exactly, with no tolerance. The encoder therefore has to
            // write enough digits for the same double to be read back.
            EXPECT_EQ(got.latitude, body.latitude);
            EXPECT_EQ(got.longitude, body.longitude);
            EXPECT_EQ(got.address, body.address);
        }
    }
}

// Looks at the encoded element directly, without the reader, since the question is what a client
// that knows nothing of the app's own element will find.
TEST(XmppMessageCodec, StandardClientsSeePlainBodies) {
    auto image = MessageBody::makeImage("/x/p.png");
    image.remotePath = "http://127.0.0.1/f/image.jpg";
    auto xml = XmppMessageCodec::encode(message(image), "zel2@localhost");
    EXPECT_EQ(xml.childText("body"), image.remotePath) << "the address as the body";
    // The address stands both in the body and in the out-of-band element. The two have to be
    // equal, because that is how a receiver tells an upload from text that happens to mention a
    // link.
    EXPECT_EQ(xml.child("x", XmppMessageCodec::kOobNs)->childText("url"), image.remotePath);
    auto location = XmppMessageCodec::encode(message(MessageBody::makeLocation(31.5, 121.25, "上海")), "a@b");
    // Coordinates are written in their short form: 31.5 and not 31.500000, as std::to_string would
    // give.
    EXPECT_EQ(location.childText("body"), "geo:31.5,121.25");
    EXPECT_EQ(XmppMessageCodec::encode(message(MessageBody::makeText("hi")), "a@b").childText("body"), "hi");
}

// One stanza and the kind it should read as. The kind also decides which field of the decoded body
// is compared with the expected string.
struct Plain {
    const char* name;
    std::string xml;
    BodyKind kind;
    std::string expected;  // the text, the address or "lat,lon"
};

TEST(XmppMessageCodec, WhatAStandardClientSendsReadsAsItsKind) {
    const std::string url = "http://127.0.0.1:5280/file_share/x/";
    // Builds the form in which clients send an upload: a body that is nothing but the address,
    // repeated in the out-of-band element. The name's extension is then all that tells the kind.
    auto oob = [&](const std::string& name) {
        return "<message><body>" + url + name + "</body><x xmlns='jabber:x:oob'><url>" + url + name +
               "</url></x></message>";
    };
    // The second case carries the same out-of-band element as an upload, but its body has "see "
    // before the address, so it stays text. JPG in capitals must count as a picture. In the geo
    // cases the altitude 30 and the uncertainty 35 are dropped, while a latitude of 137.78 exceeds
    // 90 and leaves the whole body as text.
    const Plain cases[] = {
        {"text", "<message><body>hello there</body></message>", BodyKind::Text, "hello there"},
        {"a link in text stays text",
         "<message><body>see http://example.com/a.jpg</body><x "
         "xmlns='jabber:x:oob'><url>http://example.com/a.jpg"
         "</url></x></message>",
         BodyKind::Text, "see http://example.com/a.jpg"},
        {"picture", oob("cat%20pic.JPG"), BodyKind::Image, url + "cat%20pic.JPG"},
        {"movie", oob("clip.mp4"), BodyKind::Video, url + "clip.mp4"},
        {"sound", oob("note.ogg"), BodyKind::Voice, url + "note.ogg"},
        {"file", oob("report.pdf"), BodyKind::File, url + "report.pdf"},
        {"geo", "<message><body>geo:37.786971,-122.399677</body></message>", BodyKind::Location,
         "37.786971,-122.399677"},
        {"geo with altitude and uncertainty", "<message><body>geo:37.78,-122.39,30;u=35</body></message>",
         BodyKind::Location, "37.78,-122.39"},
        {"geo out of range is text", "<message><body>geo:137.78,-122.39</body></message>", BodyKind::Text,
         "geo:137.78,-122.39"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto body = decodedBody(c.xml);
        EXPECT_EQ(body.kind, c.kind);
        switch (c.kind) {
            case BodyKind::Text:
                EXPECT_EQ(body.text, c.expected);
                break;
            case BodyKind::Location:
                // to_string writes six decimals, so 37.78 becomes 37.780000. Cutting both sides to
                // five characters compares "37.78" with "37.78" whatever digits follow.
                EXPECT_EQ(std::to_string(body.latitude).substr(0, 5), c.expected.substr(0, 5));
                break;
            default:
                EXPECT_EQ(body.remotePath, c.expected);
                // These stanzas give no file name, so the name has to be taken from the end of the
                // address.
                EXPECT_FALSE(body.displayName.empty());
        }
    }
    // The percent escape is resolved for the name a person sees, while the table above expects the
    // address to keep its %20, as it must to be fetched.
    EXPECT_EQ(decodedBody(oob("cat%20pic.JPG")).displayName, "cat pic.JPG");
}

TEST(XmppMessageCodec, TheNicknameAStandardClientGivesNamesItsSender) {
    // Sends a message with the given nickname and returns what the codec stored under its own key
    // in the extension. A failed decode also returns an empty string, but is reported by the
    // expectation first.
    auto carried = [](const std::string& nick) {
        auto content = XmppMessageCodec::decode(
            overTheWire("<message><body>hi</body><nick xmlns='http://jabber.org/protocol/nick'>" + nick +
                        "</nick></message>"));
        EXPECT_TRUE(content);
        return content ? content->ext.get(chat::Message::kCarriedNicknameKey).toString() : std::string();
    };
    EXPECT_EQ(carried("Alice"), "Alice");
    // Runs of tabs, line breaks and spaces become one space and the ends are trimmed, so a
    // nickname cannot spread over several lines where it is shown.
    EXPECT_EQ(carried("  李\t老师\n\n家长 "), "李 老师 家长") << "on one line";
    // A nickname of nothing but white space counts as none.
    EXPECT_EQ(carried(" \n "), "");
    std::string long_;
    for (int i = 0; i < 70; ++i) long_ += "名";
    // The limit is 64 characters, not bytes. This character takes three bytes in UTF-8, so 70 of
    // them make 210 bytes and the first 192 are kept, which also shows that the cut does not split
    // a character.
    EXPECT_EQ(carried(long_), long_.substr(0, 64 * 3));
    // The app's own fields stay beside it.
    auto content = XmppMessageCodec::decode(overTheWire(
        "<message><body>hi</body><content xmlns='urn:parents:chat:0' kind='1'><ext><entry key='nickName' "
        "type='string'>王</entry></ext></content><nick "
        "xmlns='http://jabber.org/protocol/nick'>W</nick></message>"));
    ASSERT_TRUE(content);
    // The app's nickName and the standard nickname differ on purpose: if one overwrote the other,
    // one of these two checks would fail.
    EXPECT_EQ(content->ext.get("nickName").str(), "王");
    EXPECT_EQ(content->ext.get(chat::Message::kCarriedNicknameKey).str(), "W");
    auto plain = XmppMessageCodec::decode(overTheWire("<message><body>hi</body></message>"));
    ASSERT_TRUE(plain);
    // Without any extension the value is null rather than an empty dictionary.
    EXPECT_TRUE(plain->ext.isNull()) << "nothing carried, nothing added";
}

// The rule behind these cases is that one bad field costs that field and not the message. Sizes of
// -5, 1e400, nan and 99999999 all read as 0, while the address beside them is kept.
TEST(XmppMessageCodec, HostilePeersMessagesReadAsFarAsTheyMakeSense) {
    // An opening tag left unfinished, so that each case can add its kind and children and close
    // it.
    const std::string app = "<content xmlns='urn:parents:chat:0' ";
    struct Case {
        const char* name;
        std::string xml;
        // A function rather than an expected value, since the cases look at different fields.
        std::function<void(const MessageBody&)> check;
    };
    // The kind must be a number as a whole: if '2abc' were read up to its first letter it would be
    // 2, a picture, as the case without any field shows. An address is kept when it is plain http;
    // file, javascript and data addresses, and one with a user name in it, leave the path empty. A
    // location with latitude 200 falls back to the geo: body for both coordinates, yet keeps the
    // address text from the app's element.
    const Case cases[] = {
        {"unknown kind shows its body", "<message><body>x</body>" + app + "kind='99'/></message>",
         [](const MessageBody& b) {
             EXPECT_EQ(b.kind, BodyKind::Text);
             EXPECT_EQ(b.text, "x");
         }},
        {"kind that is not a number shows its body",
         "<message><body>x</body>" + app + "kind='2abc'/></message>",
         [](const MessageBody& b) {
             EXPECT_EQ(b.kind, BodyKind::Text);
             EXPECT_EQ(b.text, "x");
         }},
        {"unknown kind without a body shows its address",
         "<message>" + app + "kind='0'/><x xmlns='jabber:x:oob'><url>mailto:a@b</url></x></message>",
         [](const MessageBody& b) {
             EXPECT_EQ(b.kind, BodyKind::Text);
             EXPECT_EQ(b.text, "mailto:a@b");
         }},
        {"picture without any field", "<message>" + app + "kind='2'/></message>",
         [](const MessageBody& b) {
             EXPECT_EQ(b.kind, BodyKind::Image);
             EXPECT_TRUE(b.remotePath.empty());
         }},
        {"local file address",
         "<message>" + app + "kind='2'><file url='file:///etc/passwd'/></content></message>",
         [](const MessageBody& b) { EXPECT_TRUE(b.remotePath.empty()); }},
        {"script address",
         "<message>" + app +
             "kind='6'><file url='javascript:alert(1)'/><thumbnail url='data:x'/></content></message>",
         [](const MessageBody& b) {
             EXPECT_TRUE(b.remotePath.empty());
             EXPECT_TRUE(b.thumbnailRemotePath.empty());
         }},
        {"address with a user",
         "<message>" + app + "kind='6'><file url='http://a:b@evil.example/x'/></content></message>",
         [](const MessageBody& b) { EXPECT_TRUE(b.remotePath.empty()); }},
        {"numbers out of range",
         "<message>" + app +
             "kind='3'><file url='http://127.0.0.1/v.mp4' size='-5' width='1e400' height='nan' "
             "duration='99999999'/></content></message>",
         [](const MessageBody& b) {
             EXPECT_EQ(b.fileLength, 0);
             EXPECT_EQ(b.width, 0);
             EXPECT_EQ(b.height, 0);
             EXPECT_EQ(b.duration, 0);
             EXPECT_EQ(b.remotePath, "http://127.0.0.1/v.mp4");
         }},
        {"location off the map",
         "<message><body>geo:1,2</body>" + app +
             "kind='4'><location latitude='200' longitude='x' address='a'/></content></message>",
         [](const MessageBody& b) {
             EXPECT_EQ(b.latitude, 1) << "the geo: body instead";
             EXPECT_EQ(b.longitude, 2);
             EXPECT_EQ(b.address, "a");
         }},
        {"a file name that climbs out",
         "<message>" + app +
             "kind='6'><file name='../../.bashrc' url='http://127.0.0.1/f'/></content></message>",
         [](const MessageBody& b) {
             EXPECT_EQ(b.displayName, "../../.bashrc") << "kept as text; never a path";
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Several checks ask for an empty field, which a default body would satisfy too;
        // decodedBody reports a message that did not decode, so that does not pass unseen.
        c.check(decodedBody(c.xml));
    }
}

TEST(XmppMessageCodec, ExtensionEntriesOfTheWrongShapeAreLeftOut) {
    std::string entries;
    // These entries name no type and are valid in shape. They are there for their number.
    for (int i = 0; i < 1000; ++i) entries += "<entry key='k" + std::to_string(i) + "'>v</entry>";
    auto xml =
        "<message><body>x</body><content xmlns='urn:parents:chat:0' kind='1'><ext>"
        "<entry key='flag' type='boolean'>maybe</entry><entry key='n' type='number'>12abc</entry>"
        "<entry key='' type='string'>no key</entry><entry key='j' type='json'>{broken</entry>"
        "<entry key='ok' type='other'>text</entry>" +
        entries + "</ext></content></message>";
    auto content = XmppMessageCodec::decode(overTheWire(xml));
    // Bad entries must not cost the message, so decoding has to succeed before the extension is
    // looked at.
    ASSERT_TRUE(content);
    // A value that does not fit its declared type is left out instead of being replaced by a
    // default: "maybe" does not become false, and "12abc" does not become 12.
    EXPECT_FALSE(content->ext.contains("flag"));
    EXPECT_FALSE(content->ext.contains("n"));
    EXPECT_FALSE(content->ext.contains("j"));
    // An unknown type falls back to text. This entry stands before the thousand fillers, so the
    // limit on entries does not reach it.
    EXPECT_EQ(content->ext.get("ok").str(), "text");
    // The stanza offers 1005 entries, five written out and a thousand from the loop.
    EXPECT_LE(content->ext.size(), 256u) << "a bounded number of entries";
}

// Dino and others send an upload's facts beside its address (file metadata, alone or inside a
// stateless file sharing element); without them the name comes from the address.
TEST(XmppMessageCodec, AStandardClientsFileTakesTheFactsItGives) {
    // The file name at the end of this address is what the display name falls back to.
    const std::string url = "https://upload.localhost:5281/file_share/abc/notice.pdf";
    const std::string upload = "<body>" + url + "</body><x xmlns='jabber:x:oob'><url>" + url + "</url></x>";
    // The name holds a line break written as a character reference, which the parser turns into a
    // real one. The codec must then make it a space, as the expected names below show.
    const std::string facts =
        "<file xmlns='urn:xmpp:file:metadata:0'><media-type>application/pdf</media-type>"
        "<name>家长会&#10;通知.pdf</name><size>48213</size></file>";
    struct Case {
        const char* name;
        std::string xml;
        std::string displayName;
        long long size;
        std::string type;
    };
    // The same facts are tried directly in the message and one level deeper. In the last case the
    // name is empty and the size negative, so both are ignored: the name comes from the address
    // again and the size stays 0.
    const Case cases[] = {
        {"address alone", "<message>" + upload + "</message>", "notice.pdf", 0, ""},
        {"file metadata", "<message>" + upload + facts + "</message>", "家长会 通知.pdf", 48213,
         "application/pdf"},
        {"stateless file sharing",
         "<message>" + upload + "<file-sharing xmlns='urn:xmpp:sfs:0'>" + facts + "</file-sharing></message>",
         "家长会 通知.pdf", 48213, "application/pdf"},
        {"a size that is no size",
         "<message>" + upload +
             "<file xmlns='urn:xmpp:file:metadata:0'><name></name><size>-3</size></file></message>",
         "notice.pdf", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto body = decodedBody(c.xml);
        // The kind and the address do not depend on the facts, so they are the same for all cases;
        // .pdf in the address is enough for a file.
        EXPECT_EQ(body.kind, BodyKind::File);
        EXPECT_EQ(body.remotePath, url);
        EXPECT_EQ(body.displayName, c.displayName);
        EXPECT_EQ(body.fileLength, c.size);
        EXPECT_EQ(body.mimeType, c.type);
    }
}

TEST(XmppMessageCodec, NothingToReadIsNoMessage) {
    // A body of white space counts as empty. An unknown kind normally falls back to the body or
    // the out-of-band address, and with neither of them there is nothing to show.
    for (const char* xml : {"<message><body>  \n </body></message>", "<message><body/></message>",
                            "<message><content xmlns='urn:parents:chat:0' kind='0'/></message>",
                            "<message><content xmlns='urn:parents:chat:0' kind='42'/></message>"}) {
        EXPECT_FALSE(XmppMessageCodec::decode(overTheWire(xml))) << xml;
    }
}

TEST(XmppMessageCodec, DisplayedMarkersNameTheMessageAndStayOutOfArchives) {
    auto marker = XmppMessageCodec::displayedMarker("zel2@localhost", "m-7");
    EXPECT_EQ(marker.attribute("type"), "chat");
    EXPECT_EQ(marker.attribute("to"), "zel2@localhost");
    // ASSERT and not EXPECT, because the next line reads through this pointer.
    ASSERT_TRUE(marker.child("displayed", XmppMessageCodec::kMarkersNs));
    EXPECT_EQ(marker.child("displayed", XmppMessageCodec::kMarkersNs)->attribute("id"), "m-7");
    // The hint that asks servers not to store the marker. Without it, paging through an archive
    // would bring back markers among the messages.
    EXPECT_TRUE(marker.child("no-store", XmppMessageCodec::kHintsNs));
    EXPECT_FALSE(marker.child("body"));
    // The marker is parsed again from its text, so the reading side is shown to understand what
    // the writing side makes.
    EXPECT_EQ(XmppMessageCodec::displayedFor(overTheWire(marker.toXml())), "m-7");
    EXPECT_EQ(XmppMessageCodec::displayedFor(
                  overTheWire("<message><received xmlns='urn:xmpp:chat-markers:0' id='m-7'/></message>")),
              "")
        << "received is not displayed";
    // A marker travels as a message stanza of type chat, so decode has to turn it down or it would
    // appear in the conversation as an empty message.
    EXPECT_FALSE(XmppMessageCodec::decode(overTheWire(marker.toXml()))) << "no message of its own";
}

TEST(XmppMessageCodec, StanzasWithoutContentAreNotMessages) {
    EXPECT_FALSE(XmppMessageCodec::decode(
        overTheWire("<message><received xmlns='urn:xmpp:receipts' id='m1'/></message>")));
    EXPECT_FALSE(XmppMessageCodec::decode(
        overTheWire("<message><active xmlns='http://jabber.org/protocol/chatstates'/></message>")));
    auto receipt = overTheWire("<message><received xmlns='urn:xmpp:receipts' id='m1'/></message>");
    // The same stanza that decode refuses above still gives up the id it confirms, through its own
    // reader.
    EXPECT_EQ(XmppMessageCodec::receiptFor(receipt), "m1");
    // An id of 500 characters reads as if there were none, which bounds what a peer can make the
    // app keep as a key.
    EXPECT_EQ(XmppMessageCodec::messageIdOf(overTheWire("<message id='" + std::string(500, 'x') + "'/>")), "")
        << "an id too long to be one";
    // The other account's stamp comes first, so taking the first stanza-id found would give a1.
    // Any sender can put such an element in a message; the by attribute has to match the archive
    // asked for.
    EXPECT_EQ(XmppMessageCodec::archiveIdOf(
                  overTheWire("<message><stanza-id xmlns='urn:xmpp:sid:0' by='mallory@localhost' id='a1'/>"
                              "<stanza-id xmlns='urn:xmpp:sid:0' by='zel1@localhost' id='a2'/></message>"),
                  "zel1@localhost"),
              "a2")
        << "only the archive's own stamp counts";
    // The time is in milliseconds since 1970 in UTC, and the fraction .678 is kept as the last
    // three digits.
    EXPECT_EQ(XmppMessageCodec::delayOf(overTheWire(
                  "<message><delay xmlns='urn:xmpp:delay' stamp='2024-01-02T03:04:05.678Z'/></message>")),
              1704164645678LL);
}

}  // namespace
