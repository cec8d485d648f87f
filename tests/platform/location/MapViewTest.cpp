/*
 * Runs MapView against a local tile server and checks the region it shows, the tiles it asks for
 * and paints, its pins and the user's position. The fixture points the shared MapSettings at a
 * LoopbackServer that answers tile paths with one single-colour picture, and restores the former
 * settings afterwards. mapAt makes a map that is laid out and fitted to a region. Tiles and
 * position fixes arrive through the event loop, so tests wait for them before they compare. The
 * position tests put their file into the shared settings before they make the map.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <set>
#include <string>
#include <vector>

#include "platform/core/AppHome.h"
#include "platform/location/MapSettings.h"
#include "platform/location/MapView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/view/Renderer.h"
#include "tests/support/EventLoop.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/NmeaRoute.h"

namespace {

using location::MapView;
using testsupport::Reply;

// Every tile one colour, so that a painted map shows where tiles lie.
std::string tilePng() {
    QImage tile(256, 256, QImage::Format_RGB32);
    tile.fill(QColor(0x20, 0xa0, 0x40));
    QByteArray bytes;
    // QBuffer writes into bytes through the pointer and keeps no array of its own here, so bytes
    // is declared first and outlives it.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    tile.save(&buffer, "PNG");
    return bytes.toStdString();
}

// Keeps what the map reports in order of arrival; the tests wait until these vectors have grown.
class Delegate : public location::MapViewDelegate {
  public:
    std::vector<location::Location> fixes;
    std::vector<std::string> errors;
    void mapViewDidUpdateUserLocation(MapView&, const location::Location& fix) override {
        fixes.push_back(fix);
    }
    void mapViewDidFailToLocateUser(MapView&, const std::string& error) override { errors.push_back(error); }
};

class MapViewTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The settings belong to the whole process. Without putting the old ones back, later tests
        // would be sent to a server that went away with this fixture.
        saved_ = location::MapSettings::shared();
        location::MapSettings settings;
        settings.tileUrlTemplate = server.baseUrl() + "/tiles/{z}/{x}/{y}.png";
        settings.attribution = "© sample tiles";
        location::MapSettings::setShared(settings);
        server.setHandler([png = tilePng()](const testsupport::RecordedRequest& r) -> std::optional<Reply> {
            // rfind from position 0 can match at the start only, which makes this a prefix test.
            if (r.path.rfind("/tiles/", 0) == 0) return Reply::raw(png, "image/png");
            return std::nullopt;
        });
    }
    void TearDown() override { location::MapSettings::setShared(saved_); }

    static std::shared_ptr<MapView> mapAt(location::Coordinate2D center, double span) {
        auto map = ui::View::create<MapView>();
        map->setFrame(ui::Rect(0, 0, 375, 603));
        // The size has to be in place before regionThatFits, which weighs the span against the
        // shape of the view.
        map->layoutIfNeeded();
        map->setRegion(map->regionThatFits({center, {span, span}}), false);
        return map;
    }
    std::set<std::string> tilePathsAsked() const {
        // A set, so neither the order of the requests nor a repeated one affects the comparison.
        std::set<std::string> paths;
        for (const auto& r : server.requests()) paths.insert(r.path);
        return paths;
    }

    testsupport::LoopbackServer server;
    location::MapSettings saved_;
};

TEST_F(MapViewTest, FitsTheRegionAndDrawsTheTilesItAsksFor) {
    const location::Coordinate2D school{39.99912, 116.32605};
    auto map = mapAt(school, 0.01);
    const location::CoordinateRegion shown = map->region();
    EXPECT_EQ(shown.center, school);
    EXPECT_GE(shown.span.latitudeDelta, 0.01 - 1e-9);
    EXPECT_NEAR(shown.span.longitudeDelta, 0.01, 1e-9);  // the narrower side is tight
    // 375 points for 0.01 degrees make a world 375 * 360 / 0.01 = 13,500,000 points wide. Divided
    // by 256 that is about 52,734 tiles, and its base-2 logarithm is about 15.69.
    EXPECT_GT(map->zoomLevel(), 15);
    EXPECT_LT(map->zoomLevel(), 16);

    const auto keys = map->visibleTiles();
    ASSERT_FALSE(keys.empty());
    std::set<std::string> expected;
    for (const auto& k : keys) {
        // The zoom is a fraction, but tiles exist for whole levels only; 15.69 is drawn with those
        // of level 16.
        EXPECT_EQ(k.z, 16);
        expected.insert("/tiles/16/" + std::to_string(k.x) + "/" + std::to_string(k.y) + ".png");
    }
    // Once as many tiles have loaded as are visible, the paths asked for must match them exactly,
    // with none missing and none to spare.
    ASSERT_TRUE(testsupport::waitUntil([&] { return map->tiles().loadedCount() == keys.size(); }));
    EXPECT_EQ(tilePathsAsked(), expected);

    // The centre lands in the middle of the view, 375 / 2 and 603 / 2, and the top left corner
    // lies half a span north and west of it. Latitude gets the wider tolerance because Mercator
    // stretches it unevenly, so the centre is not quite midway between the upper and lower edge.
    const ui::Point middle = map->pointForCoordinate(school);
    EXPECT_NEAR(middle.x, 187.5, 1e-6);
    EXPECT_NEAR(middle.y, 301.5, 1e-6);
    const location::Coordinate2D corner = map->coordinateForPoint({0, 0});
    EXPECT_NEAR(corner.latitude, school.latitude + shown.span.latitudeDelta / 2, 1e-6);
    EXPECT_NEAR(corner.longitude, school.longitude - shown.span.longitudeDelta / 2, 1e-9);

    // Tiles cover the whole view; the credit sits in the lower right corner.
    const QImage painted = ui::Renderer::renderToImage(*map, map->bounds().size, 1);
    // These points keep clear of the credit, which would cover the tile colour.
    for (QPoint p : {QPoint(1, 1), QPoint(374, 1), QPoint(187, 300), QPoint(1, 560)}) {
        EXPECT_EQ(painted.pixelColor(p), QColor(0x20, 0xa0, 0x40)) << p.x() << "," << p.y();
    }
    EXPECT_EQ(map->attributionLabel()->text(), "© sample tiles");
    EXPECT_FALSE(map->attributionLabel()->isHidden());
    EXPECT_EQ(map->attributionLabel()->frame().maxX(), 375);
    EXPECT_EQ(map->attributionLabel()->frame().maxY(), 603);
}

TEST_F(MapViewTest, ASecondMapOfTheSamePlaceAsksTheServerForNothing) {
    auto first = mapAt({22.54, 114.06}, 0.02);
    const auto keys = first->visibleTiles();
    ASSERT_TRUE(testsupport::waitUntil([&] { return first->tiles().loadedCount() == keys.size(); }));
    const std::size_t asked = server.requestCount();
    EXPECT_EQ(asked, keys.size());

    auto second = mapAt({22.54, 114.06}, 0.02);
    // All tiles load while the server's count stands still, so they come from something the two
    // maps share and not from the network.
    ASSERT_TRUE(testsupport::waitUntil([&] { return second->tiles().loadedCount() == keys.size(); }));
    EXPECT_EQ(server.requestCount(), asked);
}

TEST_F(MapViewTest, TilesWrapRoundTheGlobeAndStopAtThePoles) {
    // The region asked for reaches 179.99 + 0.25 = 180.24 east and 84.9 + 0.25 = 85.15 north, past
    // the date line and past the map's edge near 85.05.
    auto map = mapAt({84.9, 179.99}, 0.5);
    const long count = 1L << map->visibleTiles().front().z;
    bool wrapped = false;
    for (const auto& k : map->visibleTiles()) {
        EXPECT_GE(k.x, 0);
        EXPECT_LT(k.x, count);
        EXPECT_GE(k.y, 0);
        // Column 0 lies just beyond the date line. Seeing it proves that the view crossed the
        // line; otherwise the range checks could pass without any wrapping.
        wrapped = wrapped || k.x == 0;
    }
    EXPECT_TRUE(wrapped);
}

TEST_F(MapViewTest, KeepsEachPinOnce) {
    auto map = mapAt({39.9, 116.4}, 0.01);
    auto pin = std::make_shared<location::PointAnnotation>();
    pin->coordinate = {39.9, 116.4};
    map->addAnnotation(pin);
    // The same object added twice is kept once, so a single removal leaves the list empty.
    map->addAnnotation(pin);
    EXPECT_EQ(map->annotations().size(), 1u);
    map->removeAnnotation(pin);
    EXPECT_TRUE(map->annotations().empty());
}

TEST_F(MapViewTest, ShowsTheReplayedPositionAndTellsItsDelegate) {
    location::MapSettings settings = location::MapSettings::shared();
    settings.positionFile = testsupport::writeNmeaRoute(core::AppHome::tmp() + "/map-route.nmea",
                                                        {{39.99912, 116.32605}, {39.99950, 116.32680}}, 100);
    location::MapSettings::setShared(settings);
    // Centred away from the route, so that the positions checked below cannot be the map's own
    // centre.
    auto map = mapAt({39.9, 116.4}, 0.01);
    Delegate delegate;
    map->setDelegate(&delegate);
    map->setShowsUserLocation(true);
    ASSERT_TRUE(testsupport::waitUntil([&] { return delegate.fixes.size() >= 2; }));
    ASSERT_TRUE(map->userLocation());
    // userLocation follows the latest fix, here the second point, while fixes[0] still holds the
    // first.
    EXPECT_NEAR(map->userLocation()->coordinate.latitude, 39.99950, 1e-5);
    EXPECT_NEAR(delegate.fixes[0].coordinate.longitude, 116.32605, 1e-5);
    EXPECT_TRUE(delegate.errors.empty());

    // Switching the display off also forgets the last position.
    map->setShowsUserLocation(false);
    EXPECT_FALSE(map->userLocation());
}

TEST_F(MapViewTest, APositionThatCannotBeHadIsReportedToTheDelegate) {
    location::MapSettings settings = location::MapSettings::shared();
    settings.positionFile = core::AppHome::tmp() + "/missing.nmea";
    location::MapSettings::setShared(settings);
    auto map = mapAt({39.9, 116.4}, 0.01);
    Delegate delegate;
    map->setDelegate(&delegate);
    map->setShowsUserLocation(true);
    // The failure comes through the event loop, so the checks for no fix and no position wait
    // until it has been reported.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !delegate.errors.empty(); }));
    EXPECT_TRUE(delegate.fixes.empty());
    EXPECT_FALSE(map->userLocation());
}

}  // namespace
