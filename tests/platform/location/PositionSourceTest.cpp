/*
 * Checks that PositionSource replays an NMEA file as location fixes, in order, and reports a file
 * it cannot read. Each test writes or names a file, sets the handlers, calls startUpdates and then
 * runs the event loop, through which both fixes and errors arrive.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/AppHome.h"
#include "platform/location/PositionSource.h"
#include "tests/support/EventLoop.h"
#include "tests/support/NmeaRoute.h"

namespace {

TEST(PositionSource, ReplaysAPositionFileInOrder) {
    // The last point is south of the equator. NMEA gives latitude without a sign and adds N or S,
    // so this one shows that the sign is restored.
    const std::vector<std::pair<double, double>> route = {
        {39.99912, 116.32605}, {39.99950, 116.32680}, {-33.85680, 151.21530}};
    location::PositionSource source(
        testsupport::writeNmeaRoute(core::AppHome::tmp() + "/route.nmea", route, 100));
    std::vector<location::Location> fixes;
    std::vector<std::string> errors;
    source.onUpdate([&](const location::Location& fix) { fixes.push_back(fix); });
    source.onError([&](const std::string& error) { errors.push_back(error); });
    source.startUpdates();
    EXPECT_TRUE(source.updating());
    ASSERT_TRUE(testsupport::waitUntil([&] { return fixes.size() >= route.size(); }));
    for (std::size_t i = 0; i < route.size(); ++i) {
        EXPECT_NEAR(fixes[i].coordinate.latitude, route[i].first, 1e-5) << i;
        EXPECT_NEAR(fixes[i].coordinate.longitude, route[i].second, 1e-5) << i;
    }
    EXPECT_LT(fixes[0].timestampMs, fixes[1].timestampMs);
    EXPECT_TRUE(errors.empty());
}

TEST(PositionSource, AFileThatCannotBeReadIsAnError) {
    location::PositionSource source(core::AppHome::tmp() + "/no-such-route.nmea");
    std::vector<std::string> errors;
    int updates = 0;
    source.onUpdate([&](const location::Location&) { ++updates; });
    source.onError([&](const std::string& error) { errors.push_back(error); });
    source.startUpdates();
    EXPECT_TRUE(errors.empty());  // told later, once the caller is ready for it
    ASSERT_TRUE(testsupport::waitUntil([&] { return !errors.empty(); }));
    EXPECT_NE(errors[0].find("no-such-route.nmea"), std::string::npos);
    // A failed start leaves the source stopped, without a call to stopUpdates.
    EXPECT_FALSE(source.updating());
    EXPECT_EQ(updates, 0);
}

TEST(PositionSource, NothingArrivesOnceStopped) {
    std::vector<std::pair<double, double>> route;
    for (int i = 0; i < 6; ++i) route.push_back({39.999 + i * 1e-4, 116.326});
    location::PositionSource source(
        testsupport::writeNmeaRoute(core::AppHome::tmp() + "/stop.nmea", route, 100));
    int updates = 0;
    source.onUpdate([&](const location::Location&) {
        // Stops from inside the source's own callback, at the second of six fixes, so stopUpdates
        // has to work while an update is being delivered.
        if (++updates == 2) source.stopUpdates();
    });
    source.startUpdates();
    ASSERT_TRUE(testsupport::waitUntil([&] { return updates >= 2; }));
    // Four fixes of the route are left. Running the loop on gives them time to arrive, which would
    // push the count past 2.
    testsupport::spinEventLoop(600);
    EXPECT_EQ(updates, 2);
}

}  // namespace
