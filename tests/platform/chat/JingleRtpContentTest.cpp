// A call's Jingle content as standard clients write it, and the STUN and TURN servers a chat
// server names: read as far as they make sense, written back the same.
#include <gtest/gtest.h>

#include <map>

#include "platform/chat/ExternalServices.h"
#include "platform/chat/JingleRtpContent.h"
#include "platform/chat/XmlStanzaReader.h"

namespace {

using chat::JingleRtpContent;
using chat::XmlElement;

// Parses the text with the stream reader instead of building elements by hand, so the tests see
// namespaces and character references as they come out of real XML. The text must hold exactly one
// top-level element.
XmlElement overTheWire(const std::string& xml) {
    chat::XmlStanzaReader reader;
    // The stream's opening tag is fed first and left open: what follows is then a child of the
    // stream, and an element without an xmlns of its own falls into jabber:client.
    reader.feed("<stream:stream xmlns='jabber:client' xmlns:stream='http://etherx.jabber.org/streams'>");
    auto events = reader.feed(QByteArray::fromStdString(xml));
    // EXPECT is used because the ASSERT macros return without a value and cannot stand in a
    // function that returns an element.
    EXPECT_EQ(events.size(), 1u) << xml;
    // With no event the caller gets an empty element, and the failure above shows the XML that
    // caused it.
    return events.empty() ? XmlElement() : events[0].element;
}

// An offer of the shape a desktop client sends: its content named "audio", Opus among other
// codecs with parameters, rtcp-mux, and a transport with the fingerprint and three kinds of
// candidate.
const char* kOffer = R"(<iq type='set' id='j1' to='zel2@localhost/parents-1' from='zel1@localhost/desk'>
  <jingle xmlns='urn:xmpp:jingle:1' action='session-initiate' sid='s1' initiator='zel1@localhost/desk'>
    <content creator='initiator' name='audio' senders='both'>
      <description xmlns='urn:xmpp:jingle:apps:rtp:1' media='audio'>
        <payload-type id='111' name='opus' clockrate='48000' channels='2'>
          <parameter name='useinbandfec' value='1'/>
        </payload-type>
        <payload-type id='0' name='PCMU' clockrate='8000'/>
        <payload-type id='101' name='telephone-event' clockrate='8000'/>
        <payload-type id='300' name='bogus' clockrate='8000'/>
        <rtcp-mux/>
      </description>
      <transport xmlns='urn:xmpp:jingle:transports:ice-udp:1' ufrag='8hhy' pwd='asd88fgpdd777uzjYhagZg'>
        <fingerprint xmlns='urn:xmpp:jingle:apps:dtls:0' hash='sha-256' setup='actpass'>AB:CD:EF</fingerprint>
        <candidate component='1' foundation='1' generation='0' id='a' ip='10.0.1.1' network='1' port='8998'
                   priority='2130706431' protocol='udp' type='host'/>
        <candidate component='1' foundation='2' generation='0' id='b' ip='192.0.2.3' network='1' port='45664'
                   priority='1694498815' protocol='udp' type='srflx' rel-addr='10.0.1.1' rel-port='8998'/>
        <candidate component='1' foundation='3' generation='0' id='c' ip='198.51.100.7' network='1' port='3478'
                   priority='16777215' protocol='udp' type='relay' rel-addr='192.0.2.3' rel-port='45664'/>
        <candidate component='1' foundation='4' id='d' ip='10.0.1.1' port='99999' priority='1' protocol='udp' type='host'/>
      </transport>
    </content>
  </jingle>
</iq>)";

// Checks the fields one by one against kOffer, which also holds one payload type and one candidate
// with an impossible number. Those two must vanish without making the reader refuse the rest of
// the offer.
TEST(JingleRtpContent, OfferOfAStandardClientReadsWhole) {
    const XmlElement iq = overTheWire(kOffer);
    std::string why;
    // The reason goes to why, so a refusal prints it in the assertion below.
    auto content = JingleRtpContent::read(*iq.child("jingle", JingleRtpContent::kJingleNs), &why);
    ASSERT_TRUE(content) << why;
    EXPECT_EQ(content->name, "audio");
    EXPECT_EQ(content->creator, "initiator");
    const auto& audio = content->audio;
    EXPECT_EQ(audio.name, "audio");
    // Of the ids 111, 0, 101 and 300 the first three stay; an RTP payload type has seven bits, so
    // 127 is the highest.
    ASSERT_EQ(audio.payloadTypes.size(), 3u);  // the id out of range is left out
    // Asserted before the lines below dereference the result of opus().
    ASSERT_TRUE(audio.opus());
    EXPECT_EQ(audio.opus()->id, 111);
    EXPECT_EQ(audio.opus()->channels, 2);
    EXPECT_EQ(audio.opus()->parameters,
              (std::vector<std::pair<std::string, std::string>>{{"useinbandfec", "1"}}));
    EXPECT_TRUE(audio.rtcpMux);
    EXPECT_EQ(audio.iceUfrag, "8hhy");
    EXPECT_EQ(audio.icePwd, "asd88fgpdd777uzjYhagZg");
    EXPECT_EQ(audio.fingerprintHash, "sha-256");
    EXPECT_EQ(audio.fingerprint, "AB:CD:EF");
    EXPECT_EQ(audio.setup, "actpass");
    // Of the four candidates the last has port 99999, above the limit of 65535. The order of the
    // others is kept, so index 1 is the srflx one and index 2 the relay.
    ASSERT_EQ(audio.candidates.size(), 3u);  // the port out of range is left out
    EXPECT_EQ(audio.candidates[1].type, "srflx");
    EXPECT_EQ(audio.candidates[1].relatedAddress, "10.0.1.1");
    EXPECT_EQ(audio.candidates[1].relatedPort, 8998);
    EXPECT_EQ(audio.candidates[2].type, "relay");
    EXPECT_EQ(audio.candidates[2].priority, 16777215u);
}

// Goes the whole way round: read, element(), toXml(), parse, read again. Comparing the two
// readings rather than the XML text leaves the writer free in attribute order and spacing.
TEST(JingleRtpContent, WrittenContentReadsBackTheSame) {
    const XmlElement iq = overTheWire(kOffer);
    // The reason is optional: a null pointer is passed when the caller has no use for it.
    auto content = JingleRtpContent::read(*iq.child("jingle", JingleRtpContent::kJingleNs), nullptr);
    ASSERT_TRUE(content);
    XmlElement jingle("jingle", JingleRtpContent::kJingleNs);
    jingle.addChild(content->element());
    // The iq is only a wrapper to make a stanza; its first child is the jingle element to read.
    // The parsed temporary lives until the end of the full expression, so the reference is valid
    // during the read.
    auto again =
        JingleRtpContent::read(overTheWire("<iq>" + jingle.toXml() + "</iq>").children().front(), nullptr);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->name, content->name);
    EXPECT_EQ(again->audio.payloadTypes.size(), content->audio.payloadTypes.size());
    EXPECT_EQ(again->audio.opus()->parameters, content->audio.opus()->parameters);
    // Compares the candidates as whole values and in order, related addresses and priorities
    // included.
    EXPECT_EQ(again->audio.candidates, content->audio.candidates);
    EXPECT_EQ(again->audio.fingerprint, content->audio.fingerprint);
    EXPECT_EQ(again->audio.setup, content->audio.setup);
    EXPECT_TRUE(again->audio.rtcpMux);

    // Candidates found later go in a content of the same name, read back by that name only.
    jingle = XmlElement("jingle", JingleRtpContent::kJingleNs);
    jingle.addChild(content->candidatesElement({content->audio.candidates[2]}));
    XmlElement other = content->candidatesElement({content->audio.candidates[0]});
    // Renamed after it was built, so the jingle now holds the relay candidate under "audio" and
    // the host candidate under "video". Only the relay one may come back for "audio".
    other.setAttribute("name", "video");
    jingle.addChild(other);
    auto late = JingleRtpContent::candidatesIn(jingle, "audio");
    ASSERT_EQ(late.size(), 1u);
    EXPECT_EQ(late[0], content->audio.candidates[2]);
}

TEST(JingleRtpContent, ContentThatIsNoAudioOverIceIsRefused) {
    // The first case keeps the ICE transport but describes video, the second describes audio over
    // another transport, and the third has both parts right but lacks the name. The last leaves
    // the jingle element without any content.
    const struct {
        const char* what;
        const char* content;
    } cases[] = {
        {"video only",
         "<content creator='initiator' name='v'><description xmlns='urn:xmpp:jingle:apps:rtp:1' "
         "media='video'/>"
         "<transport xmlns='urn:xmpp:jingle:transports:ice-udp:1'/></content>"},
        {"raw UDP",
         "<content creator='initiator' name='a'><description xmlns='urn:xmpp:jingle:apps:rtp:1' "
         "media='audio'/>"
         "<transport xmlns='urn:xmpp:jingle:transports:raw-udp:1'/></content>"},
        {"no name",
         "<content creator='initiator'><description xmlns='urn:xmpp:jingle:apps:rtp:1' media='audio'/>"
         "<transport xmlns='urn:xmpp:jingle:transports:ice-udp:1'/></content>"},
        {"nothing", ""},
    };
    for (const auto& c : cases) {
        const XmlElement iq =
            overTheWire(std::string("<iq><jingle xmlns='urn:xmpp:jingle:1'>") + c.content + "</jingle></iq>");
        // Declared anew for each case, so that a reason left by an earlier one cannot satisfy the
        // check below.
        std::string why;
        EXPECT_FALSE(JingleRtpContent::read(iq.children().front(), &why)) << c.what;
        EXPECT_FALSE(why.empty()) << c.what;
    }
}

// What a peer's candidate may carry goes into a session description line and to ICE: only a
// candidate whose every field is of its kind is read.
TEST(JingleRtpContent, CandidateWithAFieldNotOfItsKindIsLeftOut) {
    using Fields = std::map<std::string, std::string>;
    // Each case lists just the attributes that differ from a good candidate. The values are pasted
    // into the XML unescaped, so line breaks are written as character references; the parser turns
    // these into real line breaks, whereas a raw one in an attribute would be normalised to a
    // space.
    const struct {
        const char* what;
        Fields changed;
    } cases[] = {
        {"an address that is no IP address", {{"ip", "1;2.0.2.1"}}},
        {"a host name", {{"ip", "evil.example"}}},
        {"a zone in an IPv6 address", {{"ip", "fe80::1%eth0"}}},
        {"a line break in the address", {{"ip", "10.0.0.1&#10;a=candidate:9 1 udp 1 10.0.0.9 9 typ host"}}},
        {"port 0", {{"port", "0"}}},
        {"a port past 65535", {{"port", "65536"}}},
        {"a negative port", {{"port", "-5"}}},
        {"a line break in the foundation", {{"foundation", "1&#13;&#10;a=x"}}},
        {"a space in the foundation", {{"foundation", "1 2"}}},
        {"an unknown type", {{"type", "host&#10;"}}},
        {"an unknown protocol", {{"protocol", "sctp"}}},
        {"component 0", {{"component", "0"}}},
        {"a related address that is no IP address", {{"rel-addr", "x&#10;y"}, {"rel-port", "1"}}},
    };
    // Builds a candidate from good defaults with the changes laid over them. A key already there
    // is replaced, as with port, and a new one such as rel-addr is added.
    auto candidate = [](const Fields& changed) {
        Fields fields = {{"component", "1"}, {"foundation", "1"}, {"ip", "192.0.2.9"}, {"port", "4000"},
                         {"priority", "1"},  {"protocol", "UDP"}, {"type", "host"}};
        for (const auto& [name, value] : changed) fields[name] = value;
        std::string xml = "<candidate";
        for (const auto& [name, value] : fields) xml += " " + name + "='" + value + "'";
        return xml + "/>";
    };
    for (const auto& c : cases) {
        // Puts the changed candidate first and a good one with foundation 2 after it, which shows
        // that a bad candidate is skipped and does not end the reading. The content has a
        // transport but no description, and candidatesIn has to accept that.
        const std::string jingle =
            "<iq><jingle xmlns='urn:xmpp:jingle:1'><content creator='initiator' name='audio'>"
            "<transport xmlns='urn:xmpp:jingle:transports:ice-udp:1'>" +
            candidate(c.changed) + candidate({{"foundation", "2"}}) + "</transport></content></jingle></iq>";
        const auto read = JingleRtpContent::candidatesIn(overTheWire(jingle).children().front(), "audio");
        ASSERT_EQ(read.size(), 1u) << c.what;
        // The changed candidate keeps foundation 1 or a malformed one, so 2 proves that the good
        // candidate is the survivor.
        EXPECT_EQ(read[0].foundation, "2") << c.what;
        // The default is written as "UDP": the protocol is matched without regard to case and
        // given back in lower case.
        EXPECT_EQ(read[0].protocol, "udp");
    }
}

// Of the eight services three are taken, in the order listed: the first STUN server, the TURN
// server over UDP with an account, and the STUN server without a port. The others fall out for the
// turns type, TCP transport, a missing account, a space in the host and port 70000, which is past
// 65535.
TEST(ExternalServices, UdpStunAndTurnWithAccountsAreTaken) {
    const XmlElement iq = overTheWire(R"(<iq type='result' id='x1' from='localhost'>
      <services xmlns='urn:xmpp:extdisco:2'>
        <service type='stun' host='127.0.0.1' port='3478' transport='udp'/>
        <service type='turn' host='turn.example' port='3479' transport='udp' username='1700000000'
                 password='c2VjcmV0' restricted='1' expires='2023-11-14T22:13:20Z'/>
        <service type='turns' host='turn.example' port='5349' transport='tcp' username='u' password='p'/>
        <service type='turn' host='turn.example' port='3478' transport='tcp' username='u' password='p'/>
        <service type='turn' host='turn.example' port='3478' transport='udp'/>
        <service type='stun' host='bad host' port='3478'/>
        <service type='stun' host='stun.example' port='70000'/>
        <service type='stun' host='stun.example'/>
      </services>
    </iq>)");
    const auto servers = chat::ExternalServices::iceServersOf(iq);
    // Asserted, since the lines below index up to the third server.
    ASSERT_EQ(servers.size(), 3u);
    EXPECT_EQ(servers[0].kind, media::IceServer::Kind::Stun);
    EXPECT_EQ(servers[0].host, "127.0.0.1");
    EXPECT_EQ(servers[1].kind, media::IceServer::Kind::Turn);
    EXPECT_EQ(servers[1].port, 3479);
    EXPECT_EQ(servers[1].username, "1700000000");
    EXPECT_EQ(servers[1].password, "c2VjcmV0");
    // This service names no transport either, and that does not keep it out.
    EXPECT_EQ(servers[2].host, "stun.example");
    EXPECT_EQ(servers[2].port, 3478);  // the default
    // A result without a services element gives an empty list rather than a failure.
    EXPECT_TRUE(chat::ExternalServices::iceServersOf(overTheWire("<iq type='result'/>")).empty());
}

}  // namespace
