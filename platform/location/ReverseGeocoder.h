#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/location/Coordinate.h"

namespace location {

struct Placemark {
    // The place's own name, or its whole address when it has none.
    std::string name;
    // The whole address, as the service writes it.
    std::string displayName;
    Coordinate2D coordinate;
};

struct GeocodeError {
    enum class Kind { Network, TimedOut, BadReply, NoResult, Cancelled };
    Kind kind;
    std::string description;
};

// Names a coordinate through the Nominatim-style reverse endpoint of the map settings
// (GET <endpoint>?format=jsonv2&lat=..&lon=..). Exactly one answer per request, on the main
// thread: places, or an error; a service that stays silent past the settings' time-out is an
// error too. The answer comes even when the geocoder has gone meanwhile; cancelGeocode stops
// it. One request at a time: a new one cancels the one still running.
class ReverseGeocoder {
  public:
    using Completion =
        std::function<void(const std::vector<Placemark>& places, const std::optional<GeocodeError>& error)>;

    ReverseGeocoder();
    ~ReverseGeocoder();

    void reverseGeocodeLocation(Coordinate2D coordinate, Completion completion);
    void cancelGeocode();
    bool isGeocoding() const;

    // The places of a reply body; an error for a body that names none or is not a reply.
    static std::vector<Placemark> placesOfReply(const std::string& body, std::optional<GeocodeError>& error);
    // The request's address for an endpoint.
    static std::string requestUrl(const std::string& endpoint, Coordinate2D coordinate);

  private:
    struct Pending;
    static void finish(const std::shared_ptr<Pending>& pending, const std::vector<Placemark>& places,
                       const std::optional<GeocodeError>& error);
    std::shared_ptr<Pending> pending_;
};

}  // namespace location
