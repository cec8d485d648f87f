/*
 * Shows a map that either pins a given coordinate or finds the user's own position and offers it
 * for sending. When sending, a position from the map is first turned into an address, and only
 * then is the pin set and the send button enabled. A timer runs alongside and, if no address
 * arrives in time, asks the user to leave or retry. Both modes end in removeToLocation, which also
 * clears whatever the waiting put on screen.
 */
#include "src/chat/location/LocationViewController.h"

#include <mutex>

#include "platform/core/Strings.h"
#include "platform/location/ReverseGeocoder.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/overlays/AlertView.h"
#include "src/common/controllers/ScreenProperties.h"
#include "src/common/controllers/ScreenRegistry.h"
#include "src/common/controllers/UIViewControllerHUD.h"

LocationViewController::LocationViewController() = default;

std::shared_ptr<LocationViewController> LocationViewController::initWithLocation(
    location::Coordinate2D coordinate) {
    // The mode and the coordinate have to be in place before the view loads, because viewDidLoad
    // chooses its branch by them.
    auto screen = ui::ViewController::create<LocationViewController>();
    screen->isSendLocation_ = false;
    screen->currentLocationCoordinate_ = coordinate;
    return screen;
}

std::shared_ptr<LocationViewController> LocationViewController::defaultLocation() {
    // Every call returns the same screen, which the static pointer keeps alive, so its state
    // carries over from one use to the next.
    static std::once_flag once;
    static std::shared_ptr<LocationViewController> shared;
    std::call_once(once, [] { shared = ui::ViewController::create<LocationViewController>(); });
    return shared;
}

void LocationViewController::registerScreen() {
    ScreenRegistry::registerScreen("LocationViewController", [](const core::Value& properties) {
        auto screen = ui::ViewController::create<LocationViewController>();
        ScreenProperties::applyBasic(*screen, properties);
        return screen;
    });
}

void LocationViewController::viewDidLoad() {
    BasicViewController::viewDidLoad();
    setTitle(core::localized("location.messageType"));

    mapView_ = ui::View::create<location::MapView>();
    mapView_->setFrame(view()->bounds());
    mapView_->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    mapView_->setDelegate(this);
    mapView_->setMapType(0);
    mapView_->setZoomEnabled(true);
    view()->addSubview(mapView_);

    if (isSendLocation_) {
        mapView_->setShowsUserLocation(true);
        // The button is made before startLocation, which disables it until a position has been
        // named.
        auto send = showRightBtnWithTitle("发送");
        send->setTitleColor(ui::Color::lightGray(), ui::ControlStateDisabled);
        startLocation();
    } else {
        removeToLocation(currentLocationCoordinate_);
    }
}

void LocationViewController::startLocation() {
    if (isSendLocation_) _btnRight->setEnabled(false);
    UIViewControllerHUD::showHudInView(*this, *view(), core::localized("location.ongoning"));
    // A retry comes through here too, so the earlier timer is ended first and just one timeout is
    // pending.
    if (timeout_) timeout_->invalidate();
    auto weak = weakSelf<LocationViewController>();
    timeout_ = core::Timer::scheduled(kPositionTimeout, false, [weak] {
        if (auto self = weak.lock()) self->positionTimedOut();
    });
}

// Without a position source nothing ever comes: the parent is told so, not left waiting.
void LocationViewController::positionTimedOut() {
    // A screen the parent has left says nothing.
    if (!navigationController()) return;
    UIViewControllerHUD::hideHud(*this);
    notFound_ = ui::AlertView::make(core::localized("prompt"), core::localized("location.notFound"), nullptr,
                                    core::localized("location.leave"), {core::localized("location.retry")});
    auto weak = weakSelf<LocationViewController>();
    notFound_->setClickHandler([weak](long index) {
        auto self = weak.lock();
        if (!self) return;
        // The alert has been answered, so it is let go here; a position arriving later then finds
        // none to dismiss.
        self->notFound_.reset();
        if (index == 0) {
            if (auto* nav = self->navigationController()) nav->popViewController(true);
        } else {
            self->retryLocation();
        }
    });
    notFound_->show();
}

// Turns the map's user location off and on, then shows the progress display and arms the timeout
// again.
void LocationViewController::retryLocation() {
    // The position source starts afresh.
    mapView_->setShowsUserLocation(false);
    mapView_->setShowsUserLocation(true);
    startLocation();
}

void LocationViewController::mapViewDidUpdateUserLocation(location::MapView&, const location::Location& fix) {
    // Positions are numbered because their addresses may come back out of order. If 2 is answered
    // before 1, named_ is 2 and the answer for 1 is dropped; answered in order, both are applied
    // in turn.
    const long update = ++updates_;
    auto weak = weakSelf<LocationViewController>();
    location::ReverseGeocoder geocoder;
    geocoder.reverseGeocodeLocation(fix.coordinate, [weak, update, coordinate = fix.coordinate](
                                                        const std::vector<location::Placemark>& places,
                                                        const std::optional<location::GeocodeError>& error) {
        auto self = weak.lock();
        // A failed or empty answer, or one overtaken by a newer position, changes nothing.
        if (!self || error || places.empty() || update < self->named_) return;
        self->named_ = update;
        // The address is stored before the call below enables the button. The coordinate passed on
        // is the one that was looked up, not the latest, so address and pin belong together.
        self->addressString = places.front().name;
        self->removeToLocation(coordinate);
    });
}

void LocationViewController::mapViewDidFailToLocateUser(location::MapView&, const std::string&) {
    // Only a hint: the timeout keeps running, so a later position can still succeed and otherwise
    // the alert follows.
    UIViewControllerHUD::showHint(core::localized("location.fail"));
}

void LocationViewController::removeToLocation(location::Coordinate2D coordinate) {
    UIViewControllerHUD::hideHud(*this);
    if (timeout_) timeout_->invalidate();
    // A position named late answers the alert.
    if (auto alert = std::move(notFound_)) alert->dismissWithClickedButtonIndex(-1, true);
    currentLocationCoordinate_ = coordinate;
    // The span is single precision on the phone; so it is here.
    const double span = kSpan;
    mapView_->setRegion(mapView_->regionThatFits({coordinate, {span, span}}), true);
    // The button is made only in sending mode, hence the check.
    if (isSendLocation_) _btnRight->setEnabled(true);
    createAnnotationWithCoords(currentLocationCoordinate_);
}

// Keeps one pin on the map: the existing annotation is taken off, moved and added again rather
// than joined by a second.
void LocationViewController::createAnnotationWithCoords(location::Coordinate2D coordinate) {
    if (annotation_) {
        mapView_->removeAnnotation(annotation_);
    } else {
        annotation_ = std::make_shared<location::PointAnnotation>();
    }
    annotation_->coordinate = coordinate;
    mapView_->addAnnotation(annotation_);
}

void LocationViewController::rightBtnClicked(ui::Button*) {
    sendLocation();
}

// The delegate hears of the location before the screen is popped. The pop happens even when there
// is no delegate or no address.
void LocationViewController::sendLocation() {
    // No address, no location: the button is only enabled once a position has been named.
    if (auto* d = delegate_.get(); d && !addressString.empty()) {
        d->sendLocationLatitude(currentLocationCoordinate_.latitude, currentLocationCoordinate_.longitude,
                                addressString);
    }
    if (auto* nav = navigationController()) nav->popViewController(true);
}
