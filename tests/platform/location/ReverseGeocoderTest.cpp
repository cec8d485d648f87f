/*
 * Checks that ReverseGeocoder turns a coordinate into a place name, or into an error of the right
 * kind, by asking a local server. The fixture writes the server's address and a time-out into the
 * shared MapSettings and restores the old settings at the end. Requests return at once and the
 * completion runs later from the event loop, so each test passes a callback that fills an Answer
 * and waits for its call count to rise. Further tests cover replaced and cancelled requests, a
 * geocoder destroyed early, and input that is refused without a request.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/location/MapSettings.h"
#include "platform/location/ReverseGeocoder.h"
#include "tests/support/EventLoop.h"
#include "tests/support/LoopbackServer.h"

namespace {

using location::GeocodeError;
using location::Placemark;
using testsupport::Reply;

class ReverseGeocoderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        saved_ = location::MapSettings::shared();
        // Starts from the current settings, so fields that these tests do not set keep their
        // values.
        location::MapSettings settings = saved_;
        settings.reverseGeocoderUrl = server.baseUrl() + "/reverse";
        // Generous, so that a loaded machine never turns a slow answer into a time-out; the
        // time-out case shortens it for itself.
        settings.geocoderTimeoutSeconds = 10;
        location::MapSettings::setShared(settings);
    }
    // The settings are read and stored as a whole, so changing one field means copying them,
    // editing the copy and storing it again.
    static void setTimeout(double seconds) {
        location::MapSettings settings = location::MapSettings::shared();
        settings.geocoderTimeoutSeconds = seconds;
        location::MapSettings::setShared(settings);
    }
    void TearDown() override { location::MapSettings::setShared(saved_); }

    // The count tells no completion from one and from a repeated one; places and error hold what
    // the latest call brought.
    struct Answer {
        int calls = 0;
        std::vector<Placemark> places;
        std::optional<GeocodeError> error;
    };
    // The callback keeps a reference to answer, so the Answer must live for as long as the
    // completion may still run.
    location::ReverseGeocoder::Completion into(Answer& answer) {
        return [&answer](const std::vector<Placemark>& places, const std::optional<GeocodeError>& error) {
            ++answer.calls;
            answer.places = places;
            answer.error = error;
        };
    }

    testsupport::LoopbackServer server;
    location::MapSettings saved_;
};

TEST_F(ReverseGeocoderTest, AsksForTheCoordinateAndTakesThePlacesName) {
    // A filled name wins, and display_name steps in when name is empty. An object with neither
    // gives NoResult, as does the server's own error text, while a body that does not parse or is
    // a list gives BadReply. A failed status and a dropped connection both count as Network.
    struct Case {
        const char* what;
        Reply reply;
        std::string name;  // empty: an error of that kind
        GeocodeError::Kind kind;
    } cases[] = {
        {"named place",
         Reply::json(
             R"({"lat":"39.9990","lon":"116.3260","name":"阳光小学","display_name":"阳光小学, 学院路, 海淀区, 北京市"})"),
         "阳光小学",
         {}},
        {"address without a name",
         Reply::json(
             R"({"lat":"39.99","lon":"116.32","name":"","display_name":"学院路 12 号, 海淀区, 北京市"})"),
         "学院路 12 号, 海淀区, 北京市",
         {}},
        {"nothing there", Reply::json(R"({"error":"Unable to geocode"})"), "", GeocodeError::Kind::NoResult},
        {"no name at all", Reply::json(R"({"lat":"1","lon":"2"})"), "", GeocodeError::Kind::NoResult},
        {"broken body", Reply::json(R"({"lat":"1",)"), "", GeocodeError::Kind::BadReply},
        {"a list", Reply::json(R"([{"name":"x"}])"), "", GeocodeError::Kind::BadReply},
        {"server error", Reply::httpStatus(500, "oops"), "", GeocodeError::Kind::Network},
        {"closed", Reply::closed(), "", GeocodeError::Kind::Network},
        {"silent past the time-out", Reply::delayed(3000, Reply::json(R"({"name":"late"})")), "",
         GeocodeError::Kind::TimedOut},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // One server serves all the cases, so each clears it before setting its own reply.
        server.clear();
        server.answerPath("/reverse", c.reply);
        // 0.3 seconds against a reply held back for 3000 ms lets the time-out win by a wide
        // margin.
        setTimeout(c.kind == GeocodeError::Kind::TimedOut ? 0.3 : 10);
        location::ReverseGeocoder geocoder;
        Answer answer;
        geocoder.reverseGeocodeLocation({39.999, 116.326}, into(answer));
        EXPECT_TRUE(geocoder.isGeocoding());
        ASSERT_TRUE(testsupport::waitUntil([&] { return answer.calls > 0; }, 10000));
        // Runs the loop a little longer, so that a second completion would show in the count.
        testsupport::spinEventLoop(20);
        EXPECT_EQ(answer.calls, 1);
        EXPECT_FALSE(geocoder.isGeocoding());
        ASSERT_GE(server.requestCount(), 1u);  // a closed connection is tried again once
        EXPECT_EQ(server.lastRequest().method, "GET");
        // Coordinates are sent with seven decimals: 39.999 becomes 39.9990000.
        EXPECT_EQ(server.lastRequest().query, "format=jsonv2&lat=39.9990000&lon=116.3260000");
        if (c.name.empty()) {
            ASSERT_TRUE(answer.error);
            EXPECT_EQ(answer.error->kind, c.kind);
            EXPECT_TRUE(answer.places.empty());
        } else {
            EXPECT_FALSE(answer.error);
            ASSERT_EQ(answer.places.size(), 1u);
            EXPECT_EQ(answer.places[0].name, c.name);
        }
    }
}

TEST_F(ReverseGeocoderTest, ANewRequestOrACancelSilencesTheOneBefore) {
    // The delay keeps the first request unanswered while the second one is started.
    server.answerPath("/reverse", Reply::delayed(100, Reply::json(R"({"name":"阳光小学"})")));
    location::ReverseGeocoder geocoder;
    Answer first, second;
    geocoder.reverseGeocodeLocation({39.9, 116.3}, into(first));
    geocoder.reverseGeocodeLocation({39.8, 116.2}, into(second));
    // The replaced request still reaches the server; it is its completion that must not run.
    ASSERT_TRUE(server.waitForRequests(2));
    ASSERT_TRUE(testsupport::waitUntil([&] { return second.calls > 0; }));
    ASSERT_FALSE(second.error) << second.error->description;
    ASSERT_EQ(second.places.size(), 1u);
    EXPECT_EQ(second.places[0].name, "阳光小学");

    Answer cancelled;
    geocoder.reverseGeocodeLocation({39.7, 116.1}, into(cancelled));
    geocoder.cancelGeocode();
    EXPECT_FALSE(geocoder.isGeocoding());
    // The cancelled request arrives as well. The 300 ms that follow leave its reply, due after 100
    // ms, ample time to come back, so a count of 0 means that it was dropped.
    ASSERT_TRUE(server.waitForRequests(3));
    testsupport::spinEventLoop(300);
    EXPECT_EQ(first.calls, 0);
    EXPECT_EQ(cancelled.calls, 0);
}

TEST_F(ReverseGeocoderTest, AnswersEvenWhenTheGeocoderHasGone) {
    server.answerPath("/reverse", Reply::delayed(50, Reply::json(R"({"name":"阳光小学"})")));
    Answer answer;
    {
        // Leaving the block destroys the geocoder with its request under way. That is no cancel:
        // the completion still runs, and answer sits outside the block to receive it.
        location::ReverseGeocoder geocoder;
        geocoder.reverseGeocodeLocation({39.9, 116.3}, into(answer));
    }
    ASSERT_TRUE(testsupport::waitUntil([&] { return answer.calls > 0; }));
    ASSERT_FALSE(answer.error) << answer.error->description;
    ASSERT_EQ(answer.places.size(), 1u);
    EXPECT_EQ(answer.places[0].name, "阳光小学");
}

TEST_F(ReverseGeocoderTest, WithoutAnEndpointOrACoordinateItFailsWithoutAsking) {
    Answer bad;
    location::ReverseGeocoder geocoder;
    // Latitude ends at 90 degrees, so 123 is no coordinate and is turned down before any request.
    geocoder.reverseGeocodeLocation({123, 0}, into(bad));
    EXPECT_EQ(bad.calls, 0);  // answered later, as the network would
    ASSERT_TRUE(testsupport::waitUntil([&] { return bad.calls > 0; }));
    EXPECT_EQ(bad.error->kind, GeocodeError::Kind::BadReply);

    location::MapSettings settings = location::MapSettings::shared();
    settings.reverseGeocoderUrl.clear();
    location::MapSettings::setShared(settings);
    Answer unset;
    // This geocoder was made before the address was cleared, so the settings that count are those
    // at the time of the request.
    geocoder.reverseGeocodeLocation({39.9, 116.3}, into(unset));
    ASSERT_TRUE(testsupport::waitUntil([&] { return unset.calls > 0; }));
    EXPECT_EQ(unset.error->kind, GeocodeError::Kind::BadReply);
    // Covers both calls: neither the bad coordinate nor the empty address led to a request.
    EXPECT_EQ(server.requestCount(), 0u);
}

}  // namespace
