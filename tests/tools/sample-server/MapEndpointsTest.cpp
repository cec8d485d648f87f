/*
 * Checks the map tiles and the reverse geocoding of the sample server over HTTP. Each test starts
 * a server of its own and walks a table of requests, comparing the status first and then the body:
 * tiles are decoded as images, geocoding replies are parsed as JSON. Rows for refused requests
 * stand beside the good ones, so the tables also pin the limits of what is served.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <string>

#include "platform/core/Json.h"
#include "tests/tools/sample-server/RunningSampleServer.h"

namespace {

using sampletest::RunningSampleServer;

TEST(MapEndpoints, TilesAreDrawnForEveryPlaceOnTheMapAndNowhereElse) {
    RunningSampleServer server;
    const struct {
        const char* path;
        int status;
    } cases[] = {
        {"/map/tiles/16/53944/24810.png", 200},  // the school
        {"/map/tiles/0/0/0.png", 200},          {"/map/tiles/19/431524/198474.png", 200},
        {"/map/tiles/3/8/0.png", 404},   // x off the map
        {"/map/tiles/20/0/0.png", 404},  // past the deepest zoom
        {"/map/tiles/16/53940.png", 404},
    };
    for (const auto& c : cases) {
        const auto page = server.get(c.path);
        EXPECT_EQ(page.status, c.status) << c.path;
        if (c.status != 200) continue;
        EXPECT_EQ(page.contentType, "image/png") << c.path;
        // Bytes that do not decode give a null image, whose size is not 256 by 256, so the size
        // check also proves that the PNG is readable.
        const QImage tile =
            QImage::fromData(reinterpret_cast<const uchar*>(page.body.data()), int(page.body.size()));
        EXPECT_EQ(tile.size(), QSize(256, 256)) << c.path;
    }
    // A town at street level: a tile has streets and blocks, not one colour.
    const auto street = server.get("/map/tiles/17/107888/49620.png");
    const QImage tile =
        QImage::fromData(reinterpret_cast<const uchar*>(street.body.data()), int(street.body.size()));
    QColor first = tile.pixelColor(0, 0);
    bool varied = false;
    // Looks at every eighth pixel both ways, 32 by 32 points, and stops at the first that differs
    // from the top left corner.
    for (int y = 0; y < 256 && !varied; y += 8) {
        for (int x = 0; x < 256 && !varied; x += 8) varied = tile.pixelColor(x, y) != first;
    }
    EXPECT_TRUE(varied);
}

TEST(MapEndpoints, ReverseGeocodingNamesTheNearestSamplePlace) {
    RunningSampleServer server;
    const struct {
        const char* query;
        int status;
        const char* name;  // null: an error object
    } cases[] = {
        {"format=jsonv2&lat=39.99900&lon=116.32600", 200, "阳光实验小学"},
        {"format=jsonv2&lat=39.9927&lon=116.3379", 200, "五道口地铁站"},
        {"format=jsonv2&lat=41.5&lon=118.0", 200, nullptr},
        {"format=jsonv2&lat=91&lon=116.3", 400, nullptr},
        {"format=jsonv2&lat=abc&lon=116.3", 400, nullptr},
        {"format=jsonv2&lon=116.3", 400, nullptr},
    };
    for (const auto& c : cases) {
        const auto page = server.get(std::string("/map/reverse?") + c.query);
        EXPECT_EQ(page.status, c.status) << c.query;
        const core::Value reply = core::json::parse(page.body);
        ASSERT_TRUE(reply.isDictionary()) << c.query;
        // A position with no sample place to name, such as 41.5, 118.0, still answers 200 but with
        // an error object, while latitude 91 gives 400; the status alone does not tell a hit from
        // a miss.
        if (c.name) {
            EXPECT_EQ(reply["name"].str(), c.name);
            EXPECT_NE(reply["display_name"].str().find("海淀区"), std::string::npos);
            EXPECT_TRUE(reply["lat"].isString());
        } else {
            EXPECT_TRUE(reply["error"].isString()) << c.query;
        }
    }
}

}  // namespace
