/*
 * Two audio sessions in one process call each other, and the tests check what is heard and what
 * crosses the wire. Each end is held in a Side, whose callbacks write into plain fields while the
 * test waits on the event loop for them to change. The order is fixed: the caller offers, the
 * callee answers that description, the caller accepts the answer, and then audio can flow. One
 * test runs this with and without relaying and inspects captured traffic. The others check the
 * tone detector on unencrypted Opus, a falsified certificate fingerprint, and offers that have to
 * be refused.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>

#include "platform/core/Scheduler.h"
#include "platform/media/SecureAudioSession.h"
#include "tests/support/EventLoop.h"
#include "tests/support/calls/LoopbackCapture.h"
#include "tests/support/calls/MediaTraffic.h"
#include "tests/support/calls/PrivateTurnServer.h"

namespace {

using media::AudioDescription;
using media::SecureAudioSession;
constexpr int kWaitMs = 40000;
constexpr double kFrequency = 440;
// Samples in one second, so kSecond / 50 is a 20 ms piece and 2 * kSecond is two seconds of sound.
constexpr std::size_t kSecond = SecureAudioSession::kSampleRate;

// One side of a call: its session, what it heard and what became of it. Candidates it finds
// late go to the other side, as the signalling would carry them.
struct Side {
    // The handlers and the timer capture this, so a Side must stay at its address. The unique_ptr
    // rules out copying and the declared destructor leaves no implicit move.
    std::unique_ptr<SecureAudioSession> session;
    std::optional<AudioDescription> description;
    std::string refused;
    std::vector<int16_t> heard;
    bool connected = false;
    std::string failure;
    // Set by offerAndAnswer. It stays null in the test that only makes offers, and candidates
    // found there are dropped.
    Side* other = nullptr;
    std::shared_ptr<core::Timer> speaking;
    // Samples generated so far. Carrying the count from piece to piece keeps the phase of the tone
    // continuous, with no click every 20 ms.
    long long spoken = 0;

    explicit Side(SecureAudioSession::Settings settings) {
        SecureAudioSession::Handlers handlers;
        handlers.candidate = [this](const media::IceCandidate& c) {
            if (other && other->session) other->session->addRemoteCandidate(c);
        };
        handlers.connected = [this] { connected = true; };
        handlers.failed = [this](const std::string& why) { failure = why; };
        handlers.heard = [this](const int16_t* samples, std::size_t count) {
            heard.insert(heard.end(), samples, samples + count);
        };
        std::string error;
        // A constructor cannot use ASSERT, so a failed creation is only recorded here and session
        // stays null.
        session = SecureAudioSession::create(std::move(settings), std::move(handlers), &error);
        EXPECT_TRUE(session) << error;
    }
    // The repeating timer calls into this Side and its session, so it has to stop before the
    // members are destroyed.
    ~Side() {
        if (speaking) speaking->invalidate();
    }
    // The same callback serves offers and answers: success fills description, failure leaves it
    // empty and puts the reason in refused. Either one ends the wait on describedOrRefused.
    SecureAudioSession::Described describedHere() {
        return [this](std::optional<AudioDescription> d, const std::string& error) {
            description = std::move(d);
            refused = error;
        };
    }
    bool describedOrRefused() const { return description.has_value() || !refused.empty(); }
    // A tone into the session, 20 ms at a time, as a microphone would give it.
    void speak() {
        speaking = core::Timer::scheduled(std::chrono::milliseconds(20), true, [this] {
            std::vector<int16_t> piece(kSecond / 50);
            // A sine of amplitude 8000 has an RMS of about 8000 / 1.414 = 5657, which is what the
            // level checks are measured against.
            for (auto& sample : piece)
                sample = static_cast<int16_t>(8000 * std::sin(2 * M_PI * kFrequency * spoken++ / kSecond));
            session->send(piece.data(), piece.size());
        });
    }
    // RMS of what was heard after the first skip samples. For samples 3 and -4 with skip 0 it is
    // sqrt(25 / 2), about 3.54. With nothing left after the skip it returns 0 instead of dividing
    // by zero.
    double level(std::size_t skip) const {
        if (heard.size() <= skip) return 0;
        double sum = 0;
        for (std::size_t i = skip; i < heard.size(); ++i) sum += double(heard[i]) * heard[i];
        return std::sqrt(sum / double(heard.size() - skip));
    }
};

SecureAudioSession::Settings withServers(bool relayOnly) {
    SecureAudioSession::Settings settings;
    auto* turn = testcalls::PrivateTurnServer::shared();
    if (turn) settings.servers = {turn->stun(), turn->turn()};
    settings.relayOnly = relayOnly;
    return settings;
}

// The offer, and the answer to it, the way the signalling carries them.
void offerAndAnswer(Side& caller, Side& callee) {
    // The two sides are linked before the offer, because candidates may turn up from then on and
    // need somewhere to go.
    caller.other = &callee;
    callee.other = &caller;
    caller.session->offer(caller.describedHere());
    // A failed ASSERT leaves only this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to
    // stop as well.
    ASSERT_TRUE(testsupport::waitUntil([&] { return caller.describedOrRefused(); }, kWaitMs));
    ASSERT_TRUE(caller.description) << caller.refused;
    callee.session->answer(*caller.description, callee.describedHere());
    ASSERT_TRUE(testsupport::waitUntil([&] { return callee.describedOrRefused(); }, kWaitMs));
    ASSERT_TRUE(callee.description) << callee.refused;
}

// ...and the answer taken up.
void negotiate(Side& caller, Side& callee) {
    ASSERT_NO_FATAL_FAILURE(offerAndAnswer(caller, callee));
    std::string error;
    ASSERT_TRUE(caller.session->acceptAnswer(*callee.description, &error)) << error;
}

// The TURN server's port followed by the port of each described candidate, used to pick the call's
// packets out of the capture. Needs a running TURN server and a description on each side.
std::vector<int> portsOf(const std::vector<const Side*>& sides) {
    std::vector<int> ports{testcalls::PrivateTurnServer::shared()->port()};
    for (const auto* side : sides)
        for (const auto& c : side->description->candidates) ports.push_back(c.port);
    return ports;
}

// The parameter is relayOnly.
class SecureAudioSessionTest : public testing::TestWithParam<bool> {};

// Both ways of reaching the other side: any candidate (on one machine the host ones win), and
// only relayed ones through the TURN server, as behind a symmetric NAT.
TEST_P(SecureAudioSessionTest, ToneCrossesEncryptedAndTheWireShowsNoPlainOpus) {
    const bool relayOnly = GetParam();
    ASSERT_NE(testcalls::PrivateTurnServer::shared(), nullptr);
    testcalls::LoopbackCapture capture;
    std::string why;
    // Capturing starts before the sessions exist, so that the DTLS handshake is in the capture
    // too.
    ASSERT_TRUE(capture.start(&why)) << why;

    Side caller(withServers(relayOnly)), callee(withServers(relayOnly));
    ASSERT_NO_FATAL_FAILURE(negotiate(caller, callee));
    // A failure on either side also ends the wait, so a broken call is reported with its reason
    // and not after the full 40 seconds.
    ASSERT_TRUE(testsupport::waitUntil(
        [&] {
            return (caller.connected && callee.connected) || !caller.failure.empty() ||
                   !callee.failure.empty();
        },
        kWaitMs));
    ASSERT_TRUE(caller.connected) << caller.failure << " / " << callee.failure;
    ASSERT_TRUE(callee.connected) << callee.failure;
    for (const auto* side : {&caller, &callee}) {
        // The offer leaves the DTLS role open with "actpass" and the answer has to settle it, so
        // only the caller may show that value.
        EXPECT_EQ(side->description->setup == "actpass", side == &caller);
        EXPECT_TRUE(side->description->rtcpMux);
        ASSERT_TRUE(side->description->opus());
        EXPECT_EQ(side->description->opus()->id, SecureAudioSession::kOpusPayloadType);
        for (const auto& c : side->description->candidates) {
            // Fails only for a host candidate on 127.x; another type of candidate may carry such
            // an address.
            EXPECT_NE(c.ip.rfind("127.", 0) == 0 && c.type == "host", true) << "loopback offered";
            if (relayOnly) {
                EXPECT_EQ(c.type, "relay");
            }
        }
    }

    caller.speak();
    // Two seconds are collected but the first half second is left out of the level, so a quiet
    // start cannot pull it down.
    ASSERT_TRUE(testsupport::waitUntil([&] { return callee.heard.size() >= 2 * kSecond; }, kWaitMs));
    EXPECT_GT(callee.level(kSecond / 2), 1000);
    EXPECT_EQ(caller.level(0), 0);  // the callee said nothing

    capture.stop();
    auto traffic = testcalls::analyse(capture.packets(portsOf({&caller, &callee})),
                                      SecureAudioSession::kOpusPayloadType);
    EXPECT_GT(traffic.dtlsHandshakes, 0);
    // Without a fair number of payloads, the low tone share expected next would prove nothing.
    ASSERT_GT(traffic.rtpPayloads.size(), 50u);
    EXPECT_LT(testcalls::opusToneShare(traffic.rtpPayloads, kFrequency), testcalls::kNoToneShare);
    if (relayOnly) {
        EXPECT_GT(traffic.relayed, 50);
    }
}

// The generator turns the parameter into a readable test name: false gives AnyCandidate, true
// gives RelayOnly.
INSTANTIATE_TEST_SUITE_P(Paths, SecureAudioSessionTest, testing::Values(false, true),
                         [](const auto& info) { return info.param ? "RelayOnly" : "AnyCandidate"; });

// The counterpart of the wire check above: the same measure must find the tone when the payloads
// are not encrypted. Otherwise a low share there could just mean a blind detector.
TEST(SecureAudioSessionCheck, ToneShareFindsTheToneInPlainOpus) {
    auto plain = testcalls::analyse(
        [] {
            std::vector<testcalls::UdpPacket> packets;
            for (auto& payload : testcalls::plainOpusPayloads(kFrequency, 2))
                packets.push_back({1, 2, payload});
            return packets;
        }(),
        111);
    ASSERT_GT(plain.rtpPayloads.size(), 50u);
    EXPECT_GT(testcalls::opusToneShare(plain.rtpPayloads, kFrequency), 0.5);
}

TEST(SecureAudioSessionCheck, AnswerWhoseCertificateIsNotTheAnnouncedOneEndsTheCall) {
    Side caller(withServers(false)), callee(withServers(false));
    ASSERT_NO_FATAL_FAILURE(offerAndAnswer(caller, callee));
    auto forged = *callee.description;
    // Swaps the first digit for another valid hex digit, so "3F..." becomes "AF..." and "AF..."
    // becomes "BF...". The fingerprint stays well formed, so acceptAnswer takes it and the
    // mismatch shows only once the sides connect.
    forged.fingerprint[0] = forged.fingerprint[0] == 'A' ? 'B' : 'A';
    std::string error;
    ASSERT_TRUE(caller.session->acceptAnswer(forged, &error)) << error;
    ASSERT_TRUE(testsupport::waitUntil([&] { return !caller.failure.empty() || caller.connected; }, kWaitMs));
    EXPECT_FALSE(caller.connected);
    EXPECT_NE(caller.failure.find("certificate"), std::string::npos)
        << caller.failure << " / callee: " << callee.failure << callee.connected;
    EXPECT_TRUE(caller.heard.empty());
}

TEST(SecureAudioSessionCheck, OfferThatCannotCarryAnEncryptedCallIsRefused) {
    Side caller(withServers(false));
    caller.session->offer(caller.describedHere());
    ASSERT_TRUE(testsupport::waitUntil([&] { return caller.describedOrRefused(); }, kWaitMs));
    ASSERT_TRUE(caller.description) << caller.refused;
    struct Case {
        const char* what;
        std::function<void(AudioDescription&)> spoil;
        const char* says;
    };
    // Each case spoils one thing in a good offer and gives a word the refusal must contain, so
    // that an offer refused for some other reason does not pass.
    const Case cases[] = {
        {"no fingerprint", [](AudioDescription& d) { d.fingerprint.clear(); }, "encryption"},
        {"unknown hash", [](AudioDescription& d) { d.fingerprintHash = "md5"; }, "hash"},
        {"no rtcp-mux", [](AudioDescription& d) { d.rtcpMux = false; }, "one port"},
        {"no opus", [](AudioDescription& d) { d.payloadTypes.front().name = "speex"; }, "Opus"},
        {"no ICE password", [](AudioDescription& d) { d.icePwd.clear(); }, "ICE"},
    };
    for (const auto& c : cases) {
        // A fresh copy each time, so the damage of one case does not carry over into the next.
        auto offer = *caller.description;
        c.spoil(offer);
        Side callee(withServers(false));
        callee.session->answer(offer, callee.describedHere());
        ASSERT_TRUE(testsupport::waitUntil([&] { return callee.describedOrRefused(); }, kWaitMs)) << c.what;
        EXPECT_FALSE(callee.description) << c.what;
        EXPECT_NE(callee.refused.find(c.says), std::string::npos) << c.what << ": " << callee.refused;
    }
}

}  // namespace
