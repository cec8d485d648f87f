#pragma once

#include <memory>
#include <string>

#include "platform/core/Scheduler.h"
#include "platform/location/Coordinate.h"
#include "platform/location/MapView.h"
#include "src/chat/location/LocationViewDelegate.h"
#include "src/common/controllers/BasicViewController.h"

// The map behind the conversation's "location" action. Send mode shows the user's position,
// names it through the reverse geocoder and hands coordinate and address to the delegate on
// "发送", which stays disabled until a position has been named. When none has been named within
// the position time-out, an alert says so and offers to leave or to try again. Display mode
// centres the map on a given coordinate with a pin and no button. Main thread only.
class LocationViewController : public BasicViewController,
                               public location::MapViewDelegate,
                               public LocationScreen {
  public:
    // Send mode.
    LocationViewController();
    std::string className() const override { return "LocationViewController"; }

    // Display mode for the coordinate.
    static std::shared_ptr<LocationViewController> initWithLocation(location::Coordinate2D coordinate);
    // One shared send-mode screen, made on the first call.
    static std::shared_ptr<LocationViewController> defaultLocation();
    // Openers make it by class name, in send mode.
    static void registerScreen();

    // The address found for the current position.
    std::string addressString;
    void setDelegate(LocationViewDelegate* delegate) override { delegate_.reset(delegate); }
    LocationViewDelegate* delegate() const { return delegate_.get(); }

    void viewDidLoad() override;
    void startLocation();
    void removeToLocation(location::Coordinate2D coordinate);
    void createAnnotationWithCoords(location::Coordinate2D coordinate);
    void sendLocation();
    void rightBtnClicked(ui::Button* sender) override;

    void mapViewDidUpdateUserLocation(location::MapView& map, const location::Location& fix) override;
    void mapViewDidFailToLocateUser(location::MapView& map, const std::string& error) override;

    bool isSendMode() const { return isSendLocation_; }
    location::MapView* mapView() const { return mapView_.get(); }
    const location::PointAnnotationPtr& annotation() const { return annotation_; }
    location::Coordinate2D currentCoordinate() const { return currentLocationCoordinate_; }
    // The span of the region shown round a position, in degrees.
    static constexpr float kSpan = 0.01f;
    // How long the screen waits for a named position before it gives up.
    static constexpr core::Scheduler::Millis kPositionTimeout{20000};
    // The alert of a position not found, while it shows.
    const std::shared_ptr<ui::AlertView>& notFoundAlert() const { return notFound_; }

  private:
    void positionTimedOut();
    void retryLocation();

    std::shared_ptr<location::MapView> mapView_;
    location::PointAnnotationPtr annotation_;
    location::Coordinate2D currentLocationCoordinate_;
    bool isSendLocation_ = true;
    ui::WeakDelegate<LocationViewDelegate> delegate_;
    // Updates are numbered as they come; an answer for an update older than the one already
    // named is stale and dropped.
    long updates_ = 0;
    long named_ = 0;
    std::shared_ptr<core::Timer> timeout_;
    std::shared_ptr<ui::AlertView> notFound_;
};
