/*
 * Asks a web service for the place at a coordinate and answers each lookup through its completion
 * at most once. One lookup runs at a time: starting another cancels the one before, whose
 * completion then never runs. The state of a lookup sits in a Pending shared with the callbacks,
 * and success, failure and bad input all end in finish(), which ignores a lookup that is already
 * done.
 */
#include "platform/location/ReverseGeocoder.h"

#include <charconv>

#include "platform/core/Json.h"
#include "platform/core/Scheduler.h"
#include "platform/location/MapSettings.h"
#include "platform/net/HttpClient.h"

namespace location {

// The callbacks hold this and not the geocoder, so they can finish without touching it. done is
// set by an answer or by a cancel, whichever comes first.
struct ReverseGeocoder::Pending {
    Completion completion;
    bool done = false;
};

namespace {

// Seven decimals (about a centimetre), whatever the locale says about the decimal mark.
std::string degrees(double value) {
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 7);
    // Always seven decimals: 39.9042 gives 39.9042000. Coordinates in range fit the buffer easily;
    // only a far larger number would end as 0.
    return ec == std::errc() ? std::string(buffer, end) : std::string("0");
}

constexpr long long kMaxReplyBytes = 1 << 20;

}  // namespace

ReverseGeocoder::ReverseGeocoder() = default;

ReverseGeocoder::~ReverseGeocoder() = default;

std::string ReverseGeocoder::requestUrl(const std::string& endpoint, Coordinate2D c) {
    // An endpoint that already has a query gets the new parameters added to it with an ampersand.
    const char joint = endpoint.find('?') == std::string::npos ? '?' : '&';
    return endpoint + joint + "format=jsonv2&lat=" + degrees(c.latitude) + "&lon=" + degrees(c.longitude);
}

std::vector<Placemark> ReverseGeocoder::placesOfReply(const std::string& body,
                                                      std::optional<GeocodeError>& error) {
    const core::Value reply = core::json::parse(body);
    if (!reply.isDictionary()) {
        error = GeocodeError{GeocodeError::Kind::BadReply, "the geocoder's reply is not a place"};
        return {};
    }
    // Tested before the place is read, since a reply in valid JSON can still say that nothing was
    // found.
    if (reply.contains("error")) {
        error = GeocodeError{GeocodeError::Kind::NoResult, reply["error"].toString("no place here")};
        return {};
    }
    Placemark place;
    place.displayName = reply["display_name"].toString();
    place.name = reply["name"].toString();
    // A place without a name of its own goes by its full display name; only when both are empty
    // does the lookup count as without result.
    if (place.name.empty()) place.name = place.displayName;
    place.coordinate = {reply["lat"].toDouble(), reply["lon"].toDouble()};
    if (place.name.empty()) {
        error = GeocodeError{GeocodeError::Kind::NoResult, "the geocoder names no place here"};
        return {};
    }
    return {place};
}

void ReverseGeocoder::reverseGeocodeLocation(Coordinate2D coordinate, Completion completion) {
    cancelGeocode();
    auto pending = std::make_shared<Pending>();
    pending->completion = std::move(completion);
    pending_ = pending;
    const MapSettings& settings = MapSettings::shared();
    if (settings.reverseGeocoderUrl.empty() || !isValidCoordinate(coordinate)) {
        // Answered as the network would: later, on the main thread.
        const std::string why = settings.reverseGeocoderUrl.empty() ? "no geocoder is configured"
                                                                    : "not a coordinate on the globe";
        // The post keeps the rule that a completion does not run inside this call. A cancel before
        // it runs still works, as finish() checks done.
        core::Scheduler::post([pending, why] {
            finish(pending, {}, GeocodeError{GeocodeError::Kind::BadReply, why});
        });
        return;
    }
    const double limit = settings.geocoderTimeoutSeconds;
    net::HttpClient::shared().get(
        requestUrl(settings.reverseGeocoderUrl, coordinate), limit,
        [pending](int status, const net::ReplyBody& body) {
            // Anything but 200 counts as a network error, and its body is not parsed.
            if (status != 200) {
                finish(pending, {},
                       GeocodeError{GeocodeError::Kind::Network,
                                    "the geocoder answered " + std::to_string(status)});
                return;
            }
            std::optional<GeocodeError> error;
            auto places = placesOfReply(body.text(), error);
            finish(pending, places, error);
        },
        [pending](const net::Failure& failure) {
            const auto kind = failure.kind == net::FailureKind::TimedOut ? GeocodeError::Kind::TimedOut
                                                                         : GeocodeError::Kind::Network;
            finish(pending, {}, GeocodeError{kind, failure.description});
        },
        net::HttpClient::Limits{limit, kMaxReplyBytes});
}

void ReverseGeocoder::cancelGeocode() {
    // Marked before it is let go: the request is not stopped here, and its callback still holds
    // the Pending and must find it done.
    if (pending_) pending_->done = true;
    pending_.reset();
}

bool ReverseGeocoder::isGeocoding() const {
    // finish() leaves pending_ in place, so an answered lookup is told from a running one by done.
    return pending_ && !pending_->done;
}

void ReverseGeocoder::finish(const std::shared_ptr<Pending>& pending, const std::vector<Placemark>& places,
                             const std::optional<GeocodeError>& error) {
    if (pending->done) return;
    pending->done = true;
    // Marked done and moved out before the call, so the completion may start or cancel a lookup on
    // the same geocoder without being run twice.
    auto completion = std::move(pending->completion);
    if (completion) completion(places, error);
}

}  // namespace location
