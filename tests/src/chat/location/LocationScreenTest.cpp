// The location screen over the sample server's own tiles and places (answered by the test's
// loopback server, which records every request), with positions replayed from a position file.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "platform/core/AppHome.h"
#include "platform/core/Json.h"
#include "platform/location/MapSettings.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/base/Screen.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/overlays/AlertView.h"
#include "src/chat/location/LocationViewController.h"
#include "src/common/controllers/ScreenRegistry.h"
#include "src/common/controllers/UIViewControllerHUD.h"
#include "tests/src/common/controllers/ScreenFixture.h"
#include "tests/support/EventLoop.h"
#include "tests/support/NmeaRoute.h"
#include "tools/sample-server/MapTileArt.h"
#include "tools/sample-server/PlaceBook.h"
#include "tools/sample-server/SampleDataFile.h"

namespace {

using location::Coordinate2D;
using testsupport::Reply;

// Near the school, near the subway station, and far from every sample place.
constexpr Coordinate2D kSchool{39.99900, 116.32600};
// Differs from the school by 0.0063 degrees of latitude and 0.0119 of longitude, hundreds of times
// the tolerance in near, so the two cannot be taken for each other.
constexpr Coordinate2D kStation{39.99270, 116.33790};
constexpr Coordinate2D kFarAway{41.50000, 118.00000};

struct Sent {
    double latitude, longitude;
    std::string address;
};

// Keeps every delivery in a list and not just the last, so tests can tell one send from two, or
// from none.
class Recipient : public LocationViewDelegate {
  public:
    std::vector<Sent> sent;
    void sendLocationLatitude(double latitude, double longitude, const std::string& address) override {
        sent.push_back({latitude, longitude, address});
    }
};

// Runs the whole path of a position: route writes a position file and names it in the map
// settings, the screen reads positions from there and asks for their names, and answer replies
// from the sample places. The map settings are shared by the process, so they are saved before the
// change and put back in TearDown.
class LocationScreenTest : public ScreenFixture {
  protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        // A fixed screen size keeps the visible tiles and the rendered pictures the same from run
        // to run.
        ui::Screen::setBounds(ui::Rect(0, 0, 375, 667));
        window->setFrame(ui::Screen::bounds());
        std::string error;
        const core::Value data =
            sample::readDataFile(core::Resources::path("sample-data/places.json"), "", &error);
        ASSERT_TRUE(places_.load(data, &error)) << error;
        server.setHandler(
            [this](const testsupport::RecordedRequest& r) -> std::optional<Reply> { return answer(r); });
        saved_ = location::MapSettings::shared();
        location::MapSettings settings;
        settings.tileUrlTemplate = server.baseUrl() + "/map/tiles/{z}/{x}/{y}.png";
        settings.attribution = "地图：示例服务器";
        settings.reverseGeocoderUrl = server.baseUrl() + "/map/reverse";
        // Half a second lies between the two delays the tests use: an answer held for 300 ms still
        // arrives in time, one held for 2000 ms does not.
        settings.geocoderTimeoutSeconds = 0.5;
        location::MapSettings::setShared(settings);
        // Comes last because route copies the shared settings and changes only the position file.
        // Before setShared above, its file would be overwritten by settings that name none.
        route({kSchool, kStation});
    }
    void TearDown() override {
        location::MapSettings::setShared(saved_);
        ScreenFixture::TearDown();
    }

    // The sample server's tiles and places; reverse requests may be made to fail or wait.
    std::optional<Reply> answer(const testsupport::RecordedRequest& r) {
        int tile[3];
        // All three numbers must be read for the path to count as a tile; anything less falls
        // through to the check for a reverse request.
        if (std::sscanf(r.path.c_str(), "/map/tiles/%d/%d/%d.png", &tile[0], &tile[1], &tile[2]) == 3) {
            auto png = sample::MapTileArt::png(tile[0], tile[1], tile[2]);
            return png ? Reply::raw(*png, "image/png") : Reply::httpStatus(404);
        }
        if (r.path != "/map/reverse") return std::nullopt;
        // The increment is atomic, so each request gets a number of its own, starting at 1. With
        // firstDelayed_ left at 0 no request matches it and none is held back.
        const int n = ++reverseCount_;
        {
            // The reply is copied out while the lock is held, and the lock is released before the
            // place is looked up.
            std::lock_guard lock(mutex_);
            if (reverseReply_) return *reverseReply_;
        }
        double lat = 0, lon = 0;
        // The query must have its fields in exactly this order. If it does not match, the values
        // not read stay 0 and the place book is asked about the wrong point.
        std::sscanf(r.query.c_str(), "format=jsonv2&lat=%lf&lon=%lf", &lat, &lon);
        Reply reply = Reply::json(core::json::write(places_.reverse(lat, lon)));
        return n == firstDelayed_ ? Reply::delayed(300, reply) : reply;
    }
    // The reply stands for all later reverse requests until another one replaces it; the count of
    // requests still goes up.
    void failReverse(Reply reply) {
        std::lock_guard lock(mutex_);
        reverseReply_ = reply;
    }

    // Writes over the same file at each call and leaves the other settings as they are. It has to
    // run before the screen starts locating, whether by being opened or by a retry.
    void route(const std::vector<Coordinate2D>& points) {
        std::vector<std::pair<double, double>> pairs;
        for (auto p : points) pairs.push_back({p.latitude, p.longitude});
        location::MapSettings settings = location::MapSettings::shared();
        settings.positionFile =
            testsupport::writeNmeaRoute(core::AppHome::tmp() + "/screen-route.nmea", pairs, 100);
        location::MapSettings::setShared(settings);
    }

    // The screen pushed onto a stack whose root is a plain screen.
    std::shared_ptr<LocationViewController> open(std::shared_ptr<LocationViewController> screen) {
        // The plain root gives the screen something to return to. Tests read the stack's size from
        // this: 2 while the screen is open, 1 once it has closed.
        nav = showInNavigation(ui::ViewController::create<ui::ViewController>());
        nav->pushViewController(screen, false);
        finishAnimations();
        window->layoutIfNeeded();
        return screen;
    }
    std::shared_ptr<LocationViewController> openToSend() {
        auto screen = ui::ViewController::create<LocationViewController>();
        // Set before the push, so the delegate is in place before the screen appears.
        screen->setDelegate(&recipient);
        return open(screen);
    }
    // Only for a screen in send mode. In display mode there is no right button, and this would
    // follow a null pointer.
    static ui::Button& sendButton(LocationViewController& screen) {
        return static_cast<ui::Button&>(*screen.navigationItem().rightBarButtonItem()->customView());
    }
    // Until n reverse requests have been answered (or given up) and nothing is in flight.
    bool settleReverse(int n) {
        // The count goes up when a request reaches the server, before its answer is back, so the
        // client must also have nothing in flight. That covers delayed answers, time-outs and
        // tiles, with 8000 ms as the limit.
        return testsupport::waitUntil(
            [&] { return reverseCount_ >= n && net::HttpClient::shared().inFlight() == 0; }, 8000);
    }
    static bool near(Coordinate2D a, Coordinate2D b) {
        // The tolerance of 1e-5 degrees is about a metre of latitude. Positions pass through a
        // text file on their way to the screen, so they are not compared for equality.
        return std::abs(a.latitude - b.latitude) < 1e-5 && std::abs(a.longitude - b.longitude) < 1e-5;
    }
    void expectStillLocating(LocationViewController& screen) {
        EXPECT_FALSE(sendButton(screen).isEnabled());
        auto hud = UIViewControllerHUD::HUD(screen);
        // A failed ASSERT here leaves only this helper; the calling test goes on with its next
        // line.
        ASSERT_TRUE(hud);
        EXPECT_EQ(hud->labelText(), "正在定位...");
        EXPECT_TRUE(screen.addressString.empty());
        EXPECT_FALSE(screen.annotation());
    }

    sample::PlaceBook places_;
    location::MapSettings saved_;
    std::shared_ptr<ui::NavigationController> nav;
    Recipient recipient;
    std::atomic<int> reverseCount_{0};
    std::atomic<int> firstDelayed_{0};
    // Guards reverseReply_, which tests set while the handler reads it. The two counters are
    // atomic and do not need it.
    std::mutex mutex_;
    std::optional<Reply> reverseReply_;
};

TEST_F(LocationScreenTest, SendIsDisabledUntilAPositionIsNamedAndSendsTheLastNamedOne) {
    route({kSchool, kStation, kFarAway});
    auto screen = openToSend();
    EXPECT_EQ(screen->getTitle(), "位置");
    EXPECT_EQ(sendButton(*screen).title(), "发送");
    // Checked straight after opening, before any name has come in.
    expectStillLocating(*screen);

    ASSERT_TRUE(testsupport::waitUntil([&] { return !screen->addressString.empty(); }));
    EXPECT_EQ(screen->addressString, "阳光实验小学");
    EXPECT_TRUE(sendButton(*screen).isEnabled());
    finishAnimations();
    EXPECT_FALSE(UIViewControllerHUD::HUD(*screen));
    // Kept so that the later comparison can show that the same pin was moved, not replaced by a
    // new one.
    const auto pin = screen->annotation();
    ASSERT_TRUE(pin);

    // Two more positions, two more requests: the station is named and moves the one pin there;
    // the far one names nothing, so the user's dot moves on without it.
    ASSERT_TRUE(settleReverse(3));
    ASSERT_TRUE(screen->mapView()->userLocation());
    // The user's dot follows each position, but the coordinate to be sent stays at the last one
    // with a name. That is why this expects the far point while currentCoordinate below is still
    // the station.
    EXPECT_TRUE(near(screen->mapView()->userLocation()->coordinate, kFarAway));
    EXPECT_EQ(screen->addressString, "五道口地铁站");
    EXPECT_TRUE(near(screen->currentCoordinate(), kStation));
    EXPECT_EQ(screen->annotation(), pin);
    ASSERT_EQ(screen->mapView()->annotations().size(), 1u);
    EXPECT_TRUE(near(pin->coordinate, kStation));
    EXPECT_TRUE(near(screen->mapView()->centerCoordinate(), kStation));
    EXPECT_NEAR(screen->mapView()->region().span.longitudeDelta, double(0.01f), 1e-9);

    tap(sendButton(*screen));
    // Exactly one delivery, with the station's position and name together. A name paired with the
    // newest position would send the far point under the station's address.
    ASSERT_EQ(recipient.sent.size(), 1u);
    EXPECT_NEAR(recipient.sent[0].latitude, kStation.latitude, 1e-5);
    EXPECT_NEAR(recipient.sent[0].longitude, kStation.longitude, 1e-5);
    EXPECT_EQ(recipient.sent[0].address, "五道口地铁站");
    finishAnimations();
    EXPECT_EQ(nav->viewControllers().size(), 1u);
}

TEST_F(LocationScreenTest, AnAnswerOvertakenByANewerOneIsDropped) {
    firstDelayed_ = 1;  // the school's answer comes after the station's
    auto screen = openToSend();
    // The station's answer alone would already satisfy the checks below. Waiting until nothing is
    // in flight makes sure the school's late answer has come in too and had its chance to
    // overwrite it.
    ASSERT_TRUE(settleReverse(2));
    EXPECT_EQ(screen->addressString, "五道口地铁站");
    EXPECT_TRUE(near(screen->currentCoordinate(), kStation));
    EXPECT_TRUE(near(screen->annotation()->coordinate, kStation));
}

TEST_F(LocationScreenTest, AGeocoderThatFailsLeavesTheScreenLocating) {
    // Each case breaks at a different stage: no answer in time, no answer at all, an error status,
    // well-formed JSON that names no place, and JSON cut off in the middle.
    const struct {
        const char* what;
        Reply reply;
    } cases[] = {
        {"silent past its time-out", Reply::delayed(2000, Reply::json(R"({"name":"迟到"})"))},
        {"connection closed", Reply::closed()},
        {"server error", Reply::httpStatus(502, "bad gateway")},
        {"not a place", Reply::json(R"({"error":"Unable to geocode"})")},
        {"broken reply", Reply::json(R"({"name":)")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The count runs on across cases, so without this reset settleReverse(2) would be
        // satisfied at once by the requests of the case before. It must come before the screen
        // opens.
        reverseCount_ = 0;
        failReverse(c.reply);
        auto screen = openToSend();
        ASSERT_TRUE(settleReverse(2));
        expectStillLocating(*screen);
        // The button is disabled, so the tap must neither deliver anything nor close the screen;
        // the stack stays at 2.
        tap(sendButton(*screen));
        EXPECT_TRUE(recipient.sent.empty());
        EXPECT_EQ(nav->viewControllers().size(), 2u);
        // Clears this case's overlays, so the next one starts without them.
        closeOverlays();
    }
}

TEST_F(LocationScreenTest, APositionThatCannotBeHadShowsTheFailureHint) {
    location::MapSettings settings = location::MapSettings::shared();
    // No test here writes this file, so the position source has nothing to read.
    settings.positionFile = core::AppHome::tmp() + "/no-position.nmea";
    location::MapSettings::setShared(settings);
    auto screen = openToSend();
    ASSERT_TRUE(testsupport::waitUntil([&] { return !hints().empty(); }));
    EXPECT_EQ(hints(), std::vector<std::string>{"定位失败，请稍后再试"});
    expectStillLocating(*screen);
    // Without a position there is nothing to name, so the geocoder must not have been asked.
    EXPECT_EQ(reverseCount_, 0);
    // The picture is taken only when every visible tile has loaded; otherwise it would depend on
    // how fast they arrive.
    ASSERT_TRUE(testsupport::waitUntil([&] {
        return screen->mapView()->tiles().loadedCount() == screen->mapView()->visibleTiles().size();
    }));
    render("location-failed");
}

// With no position to be had, the screen stops saying it is locating once the position
// time-out has passed: an alert says the position was not found, and the parent leaves or tries
// again (which, with a position source now, names the position).
TEST_F(LocationScreenTest, APositionNotFoundInTimeLetsTheParentLeaveOrRetry) {
    for (const bool retry : {false, true}) {
        SCOPED_TRACE(retry ? "retry" : "leave");
        // Set again on each pass, so both start without a position source.
        location::MapSettings settings = location::MapSettings::shared();
        settings.positionFile = core::AppHome::tmp() + "/no-position.nmea";
        location::MapSettings::setShared(settings);
        auto screen = openToSend();
        ASSERT_TRUE(testsupport::waitUntil([&] { return !hints().empty(); }));
        // The two steps close in on the time-out: after 10 seconds there is no alert yet, after 21
        // there is. Any limit between those passes.
        advanceSeconds(10);
        expectStillLocating(*screen);
        EXPECT_FALSE(screen->notFoundAlert());

        advanceSeconds(11);
        auto alert = checkedAlert("提示", "未能找到您的位置，请确认定位服务已打开后重试", {"离开", "重试"});
        ASSERT_TRUE(alert);
        // The HUD may be gone or merely taken off the screen; either way it is no longer visible.
        EXPECT_FALSE(UIViewControllerHUD::HUD(*screen) && UIViewControllerHUD::HUD(*screen)->superview())
            << "no longer locating";
        EXPECT_FALSE(sendButton(*screen).isEnabled());
        render(retry ? "location-not-found" : "location-not-found-leave");
        if (!retry) {
            alert->pressButton(0);
            finishAnimations();
            EXPECT_EQ(nav->viewControllers().size(), 1u) << "the parent has left";
            EXPECT_TRUE(recipient.sent.empty());
            continue;
        }
        // The source must be there before the button is pressed, because the retry starts locating
        // at once.
        route({kSchool});
        alert->pressButton(1);
        expectStillLocating(*screen);
        ASSERT_TRUE(testsupport::waitUntil([&] { return !screen->addressString.empty(); }));
        EXPECT_EQ(screen->addressString, "阳光实验小学");
        EXPECT_TRUE(sendButton(*screen).isEnabled());
        EXPECT_TRUE(ui::AlertView::visibleAlerts().empty());
        // Thirty seconds is longer than the 21 that brought up the first alert, so a wait that was
        // still running after the name arrived would show itself here.
        advanceSeconds(30);
        EXPECT_TRUE(ui::AlertView::visibleAlerts().empty()) << "a named position ends the wait";
    }
}

TEST_F(LocationScreenTest, WithoutADelegateSendOnlyCloses) {
    auto screen = open(ui::ViewController::create<LocationViewController>());
    // The button becomes enabled once a position is named, whether or not there is a delegate to
    // receive it.
    ASSERT_TRUE(testsupport::waitUntil([&] { return sendButton(*screen).isEnabled(); }));
    tap(sendButton(*screen));
    finishAnimations();
    EXPECT_EQ(nav->viewControllers().size(), 1u);
    EXPECT_TRUE(recipient.sent.empty());
}

TEST_F(LocationScreenTest, DisplayModeCentresOnItsPlaceWithAPinAndNoButton) {
    const Coordinate2D place{39.99265, 116.33798};
    auto screen = open(LocationViewController::initWithLocation(place));
    EXPECT_FALSE(screen->isSendMode());
    EXPECT_FALSE(screen->navigationItem().rightBarButtonItem());
    EXPECT_FALSE(screen->mapView()->showsUserLocation());
    EXPECT_FALSE(UIViewControllerHUD::HUD(*screen));
    ASSERT_EQ(screen->mapView()->annotations().size(), 1u);
    // Compared for equality, since this place is handed straight to the screen and does not pass
    // through a position file.
    EXPECT_EQ(screen->mapView()->annotations()[0]->coordinate, place);
    EXPECT_EQ(screen->mapView()->centerCoordinate(), place);
    // The place must fall on the middle of the map view itself, which checks the projection as
    // well as the stored centre.
    const ui::Point pin = screen->mapView()->pointForCoordinate(place);
    EXPECT_NEAR(pin.x, screen->mapView()->bounds().width() / 2, 1e-6);
    EXPECT_NEAR(pin.y, screen->mapView()->bounds().height() / 2, 1e-6);

    ASSERT_TRUE(testsupport::waitUntil([&] {
        return screen->mapView()->tiles().loadedCount() == screen->mapView()->visibleTiles().size();
    }));
    render("location-display");
    // Read after the tiles have loaded, so a request for a name would have had time to arrive.
    EXPECT_EQ(reverseCount_, 0);
}

TEST_F(LocationScreenTest, RendersTheNamedPositionOnTheSampleTiles) {
    auto screen = openToSend();
    // The default route has two positions. Waiting for both answers settles the pin on the station
    // before the picture is taken.
    ASSERT_TRUE(settleReverse(2));
    ASSERT_TRUE(testsupport::waitUntil([&] {
        return screen->mapView()->tiles().loadedCount() == screen->mapView()->visibleTiles().size();
    }));
    render("location-send");
    // Openers make it by class name, in send mode.
    LocationViewController::registerScreen();
    // Registration has to come first, as the registry is asked by name. A null result or another
    // class fails the assertion below.
    auto made =
        std::dynamic_pointer_cast<LocationViewController>(ScreenRegistry::make("LocationViewController"));
    ASSERT_TRUE(made);
    EXPECT_TRUE(made->isSendMode());
    // A caller that knows only the LocationScreen interface must be able to use what the registry
    // made.
    EXPECT_TRUE(dynamic_cast<LocationScreen*>(made.get()));
    // The shared screen is one screen.
    EXPECT_EQ(LocationViewController::defaultLocation(), LocationViewController::defaultLocation());
    EXPECT_TRUE(LocationViewController::defaultLocation()->isSendMode());
}

}  // namespace
