#pragma once

#include <string>

#include "platform/core/Value.h"

namespace sample {

// Places a parent would recognise, for reverse geocoding. Loaded from places.json:
//   {"places": [{"name", "display_name", "lat", "lon"}]}   (lat and lon as numbers)
class PlaceBook {
  public:
    bool load(const core::Value& data, std::string* error);

    // A Nominatim-style reply for the coordinate: the nearest place within kReachMetres, or
    // {"error": "Unable to geocode"}.
    core::Value reverse(double latitude, double longitude) const;

    static constexpr double kReachMetres = 3000;

  private:
    core::Value places_ = core::Value::array();
};

}  // namespace sample
