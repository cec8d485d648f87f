/*
 * Checks the Web Mercator arithmetic under the map: coordinates to world points and back, the zoom
 * that fits a region into a view, and tile addresses filled in from a template. The functions need
 * neither a view nor a server, so the tests compare plain numbers.
 */
#include <gtest/gtest.h>

#include "platform/location/MapSettings.h"
#include "platform/location/WebMercator.h"

namespace {

using location::Coordinate2D;
namespace mercator = location::mercator;

TEST(Mercator, CoordinatesFallOnTheStandardTiles) {
    struct Case {
        Coordinate2D at;
        int zoom;
        int tileX, tileY;
    } cases[] = {
        {{0, 0}, 1, 1, 1},
        {{39.9042, 116.4074}, 10, 843, 388},  // Beijing
        {{51.5007, -0.1246}, 15, 16372, 10897},
        {{-33.8568, 151.2153}, 12, 3768, 2457},
        {{85.2, -180}, 4, 0, 0},  // beyond the map's edge: on it
    };
    for (const auto& c : cases) {
        // World points count from the north-west corner of a square 256 * 2^zoom wide, so dividing
        // by 256 gives the tile. At zoom 1, {0, 0} lies at 256, 256 and so in tile 1, 1.
        const ui::Point p = mercator::worldPoint(c.at, c.zoom);
        EXPECT_EQ(int(p.x / 256), c.tileX) << c.at.latitude;
        EXPECT_EQ(int(p.y / 256), c.tileY) << c.at.latitude;
        // A latitude past the limit is moved to the edge and cannot come back as it was, so that
        // case skips the return trip.
        if (std::abs(c.at.latitude) < mercator::kMaxLatitude && c.at.longitude > -180) {
            const Coordinate2D back = mercator::coordinateAt(p, c.zoom);
            EXPECT_NEAR(back.latitude, c.at.latitude, 1e-9);
            EXPECT_NEAR(back.longitude, c.at.longitude, 1e-9);
        }
    }
}

TEST(Mercator, FittingARegionKeepsTheWholeSpanInView) {
    const location::CoordinateRegion region{{39.9042, 116.4074}, {0.01, 0.01}};
    // Longitude is the tight direction in the two tall views, latitude in the wide one.
    for (ui::Size size : {ui::Size{375, 603}, ui::Size{320, 460}, ui::Size{600, 300}}) {
        const double zoom = mercator::zoomFitting(region, size);
        const location::CoordinateSpan shown = mercator::spanOf(region.center, size, zoom);
        EXPECT_GE(shown.latitudeDelta, 0.01 - 1e-9) << size.width;
        EXPECT_GE(shown.longitudeDelta, 0.01 - 1e-9) << size.width;
        // Tight in one direction.
        EXPECT_NEAR(std::min(shown.latitudeDelta, shown.longitudeDelta), 0.01, 1e-9) << size.width;
    }
}

TEST(Mercator, TileAddressesComeFromTheTemplate) {
    EXPECT_EQ(location::MapSettings::tileUrl("http://tiles.example/{z}/{x}/{y}.png?s={z}", 15, 26980, 12411),
              "http://tiles.example/15/26980/12411.png?s=15");
}

}  // namespace
