// A call's audio description as session description text, as webrtcbin reads and writes it, and
// what of the other side's description and candidates may reach it.
#include <gtest/gtest.h>

#include <functional>

#include "platform/media/IceChecks.h"
#include "platform/media/SdpText.h"
#include "platform/media/SecureAudioSession.h"

namespace {

using media::AudioDescription;
using media::IceCandidate;

// A full description that the tests take as their good case. It holds one payload type with
// parameters and one without, and one candidate with a related address and one without, so a round
// trip passes through both forms of each.
AudioDescription sample() {
    AudioDescription d;
    d.name = "audio";
    d.payloadTypes = {{111, "opus", 48000, 2, {{"useinbandfec", "1"}, {"minptime", "10"}}},
                      {0, "pcmu", 8000, 1, {}}};
    d.rtcpMux = true;
    d.iceUfrag = "8hhy";
    d.icePwd = "asd88fgpdd777uzjYhagZg";
    d.fingerprintHash = "sha-256";
    d.fingerprint = "AB:CD:EF";
    d.setup = "actpass";
    d.candidates = {{"1", 1, "udp", 2130706431, "10.0.1.1", 8998, "host", "", 0, 0},
                    {"3", 1, "udp", 16777215, "198.51.100.7", 3478, "relay", "192.0.2.3", 45664, 0}};
    return d;
}

TEST(SdpText, DescriptionReadsBackTheSame) {
    const auto d = sample();
    std::string why;
    // Writes the text and parses it again; the fields are then compared one by one, so a failure
    // names the field that was lost.
    auto again = media::audioDescriptionOfSdp(media::sdpOf(d), &why);
    ASSERT_TRUE(again) << why;
    EXPECT_EQ(again->name, d.name);
    ASSERT_EQ(again->payloadTypes.size(), 2u);
    EXPECT_EQ(again->payloadTypes[0].id, 111);
    EXPECT_EQ(again->payloadTypes[0].channels, 2);
    EXPECT_EQ(again->payloadTypes[0].parameters, d.payloadTypes[0].parameters);
    EXPECT_EQ(again->payloadTypes[1].clockRate, 8000);
    EXPECT_TRUE(again->rtcpMux);
    EXPECT_EQ(again->iceUfrag, d.iceUfrag);
    EXPECT_EQ(again->icePwd, d.icePwd);
    EXPECT_EQ(again->fingerprintHash, "sha-256");
    EXPECT_EQ(again->fingerprint, d.fingerprint);
    EXPECT_EQ(again->setup, "actpass");
    // Compares whole candidates, including the relay's related address and port.
    EXPECT_EQ(again->candidates, d.candidates);
}

TEST(SdpText, SessionLevelCredentialsHoldForTheAudioSection) {
    // The credentials stand before the first m= line and so belong to the session, and the audio
    // section has none of its own and must take them over. The video section's ufrag comes last
    // and must not replace "top".
    const std::string sdp =
        "v=0\r\no=- 1 0 IN IP4 0.0.0.0\r\ns=-\r\nt=0 0\r\n"
        "a=ice-ufrag:top\r\na=ice-pwd:toppassword\r\na=fingerprint:SHA-256 01:02\r\na=setup:active\r\n"
        "m=audio 9 UDP/TLS/RTP/SAVPF 96\r\na=mid:0\r\na=rtpmap:96 OPUS/48000/2\r\n"
        "m=video 9 UDP/TLS/RTP/SAVPF 97\r\na=mid:1\r\na=ice-ufrag:video\r\n";
    std::string why;
    auto d = media::audioDescriptionOfSdp(sdp, &why);
    ASSERT_TRUE(d) << why;
    EXPECT_EQ(d->name, "0");
    EXPECT_EQ(d->iceUfrag, "top");
    // The hash name is written in capitals in the text and comes out in small letters.
    EXPECT_EQ(d->fingerprintHash, "sha-256");
    EXPECT_EQ(d->setup, "active");
    // The codec is found although the text spells it OPUS.
    ASSERT_TRUE(d->opus());
    EXPECT_EQ(d->opus()->id, 96);
}

TEST(SdpText, DescriptionWithoutWhatACallNeedsIsRefused) {
    const struct {
        const char* what;
        const char* sdp;
    } cases[] = {
        {"no audio", "v=0\r\nm=video 9 UDP/TLS/RTP/SAVPF 97\r\na=ice-ufrag:u\r\na=ice-pwd:p\r\n"},
        {"no fingerprint", "v=0\r\nm=audio 9 UDP/TLS/RTP/SAVPF 111\r\na=ice-ufrag:u\r\na=ice-pwd:p\r\n"},
        {"no credentials", "v=0\r\nm=audio 9 UDP/TLS/RTP/SAVPF 111\r\na=fingerprint:sha-256 AA\r\n"},
    };
    for (const auto& c : cases) {
        // A fresh string for each case, so a reason left from the case before cannot pass for this
        // one's.
        std::string why;
        EXPECT_FALSE(media::audioDescriptionOfSdp(c.sdp, &why)) << c.what;
        EXPECT_FALSE(why.empty()) << c.what;
    }
}

// The description a peer answers with must be of its kind throughout before a session
// description is written from it.
TEST(SecureAudioSession, DescriptionWithAValueNotOfItsKindIsRefused) {
    const AudioDescription good = sample();
    // The unspoilt description must pass first; otherwise the refusals below would prove nothing
    // about the spoilt field.
    ASSERT_EQ(media::SecureAudioSession::refusal(good), "");

    const struct {
        const char* what;
        // Changes one field of a copy. Several cases put a line break into a value: in session
        // description text a line break ends the line, so the rest of the value would be read as
        // an attribute of its own.
        std::function<void(AudioDescription&)> spoil;
    } cases[] = {
        {"a line break in the fingerprint", [](auto& d) { d.fingerprint = "AB:CD\r\na=ice-lite"; }},
        {"a fingerprint of no hex", [](auto& d) { d.fingerprint = "ZZ:CD"; }},
        {"a line break in the ufrag", [](auto& d) { d.iceUfrag = "8hhy\r\na=x"; }},
        {"a space in the password", [](auto& d) { d.icePwd = "asd88fgpdd 777uzjYhagZg"; }},
        {"a line break in the content name", [](auto& d) { d.name = "audio\r\na=x"; }},
        {"a space in the content name", [](auto& d) { d.name = "a b"; }},
        {"an unknown DTLS role", [](auto& d) { d.setup = "actpass\r\n"; }},
        {"a line break in an Opus parameter",
         [](auto& d) {
             d.payloadTypes[0].parameters = {{"x", "1\r\na=y"}};
         }},
    };
    for (const auto& c : cases) {
        // Copied anew for each case, so only one field is wrong at a time.
        auto spoilt = good;
        c.spoil(spoilt);
        EXPECT_NE(media::SecureAudioSession::refusal(spoilt), "") << c.what;
    }
}

// A peer's candidate on this machine's loopback would have ICE probe this machine's own ports;
// only a relayed one of a TURN server on loopback that the chat server named is someone's.
TEST(IceChecks, LoopbackCandidatesAreProbedOnlyWhenRelayedByALoopbackTurnServer) {
    // Sets just the fields these cases need; the rest keep their defaults.
    auto candidate = [](const std::string& ip, const std::string& type) {
        IceCandidate c;
        c.foundation = "1";
        c.ip = ip;
        c.port = 4000;
        c.type = type;
        return c;
    };
    const std::vector<media::IceServer> loopbackTurn = {
        {media::IceServer::Kind::Turn, "127.0.0.1", 3478, "u", "p"}};
    // Same address and port as the TURN server above, so only the kind of server decides the two
    // relay cases: probed with TURN, not with STUN.
    const std::vector<media::IceServer> loopbackStun = {
        {media::IceServer::Kind::Stun, "127.0.0.1", 3478, "", ""}};
    const struct {
        const char* ip;
        const char* type;
        // Refers to one of the two lists above without copying it, so they have to outlive the
        // table.
        const std::vector<media::IceServer>& servers;
        bool probed;
    } cases[] = {
        {"127.0.0.1", "host", loopbackTurn, false},  {"127.3.2.1", "host", loopbackTurn, false},
        {"::1", "host", loopbackTurn, false},        {"::ffff:127.0.0.1", "host", loopbackTurn, false},
        {"127.0.0.1", "srflx", loopbackTurn, false}, {"127.0.0.1", "relay", loopbackTurn, true},
        {"127.0.0.1", "relay", loopbackStun, false}, {"192.0.2.7", "host", loopbackStun, true},
        {"2001:db8::1", "host", loopbackStun, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(media::mayProbe(candidate(c.ip, c.type), c.servers), c.probed) << c.ip << " " << c.type;
}

TEST(SdpText, CandidateAttributes) {
    const struct {
        const char* attribute;
        bool valid;
        const char* type;
        // Stays 0 when the attribute has no rport, as for a host candidate.
        int relatedPort;
    } cases[] = {
        {"candidate:1 1 UDP 2015363327 192.0.2.2 45313 typ host", true, "host", 0},
        {"a=candidate:2 1 udp 1679819007 203.0.113.9 50000 typ srflx raddr 192.0.2.2 rport 45313 generation "
         "0",
         true, "srflx", 45313},
        {"candidate:3 1 UDP 16777215 fd00::2 3478 typ relay raddr fd00::1 rport 9", true, "relay", 9},
        {"candidate:4 1 TCP 1015021823 192.0.2.2 9 typ host tcptype active", true, "host", 0},
        {"candidate:5 1 UDP 1 192.0.2.2 0 typ host", false, "", 0},
        {"candidate:6 1 UDP 1 host.example 9 typ host", false, "", 0},
        {"candidate:7 1 UDP x 192.0.2.2 9 typ host", false, "", 0},
        {"candidate:8 1 UDP 1 192.0.2.2 9", false, "", 0},
        {"foundation 1 UDP 1 192.0.2.2 9 typ host", false, "", 0},
    };
    // The prefix "a=" is optional and unknown trailing words are passed over. Refused are port 0,
    // a host name in place of an address, a priority that is no number, a missing type and a line
    // that does not begin with "candidate:".
    for (const auto& c : cases) {
        auto candidate = media::candidateOfAttribute(c.attribute);
        EXPECT_EQ(candidate.has_value(), c.valid) << c.attribute;
        // A refused attribute has no fields to compare.
        if (!candidate) continue;
        EXPECT_EQ(candidate->type, c.type) << c.attribute;
        EXPECT_EQ(candidate->relatedPort, c.relatedPort) << c.attribute;
        // Written out and parsed again, the candidate must be equal. The values are compared and
        // not the text, because the input may hold "a=" or words such as "generation 0" that need
        // not be written back.
        EXPECT_EQ(media::candidateOfAttribute(media::candidateAttribute(*candidate)), candidate)
            << c.attribute;
    }
}

}  // namespace
