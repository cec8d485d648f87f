#pragma once

// The device's position through Qt Positioning, done by the positioning module
// (libparents-positioning.so), which is opened by the first position asked for: the app
// starts without Qt Positioning. PositionSource is the way in; this interface is its and the
// module's alone.

#include <functional>
#include <memory>
#include <string>

#include "platform/location/Coordinate.h"

namespace location {

// A source of fixes; handlers run on the main thread.
class PositionFeed {
  public:
    using Update = std::function<void(const Location&)>;
    using Error = std::function<void(const std::string& description)>;
    virtual ~PositionFeed() = default;
    virtual void startUpdates() = 0;
    virtual void stopUpdates() = 0;
};

class PositioningEngine {
  public:
    static constexpr const char* kModuleName = "positioning";
    // Raised whenever this interface changes, so a module of another build is refused.
    static constexpr int kInterfaceVersion = 1;
    virtual ~PositioningEngine() = default;
    // The system's source (nmeaFile empty) or the NMEA file replayed at the pace of its own
    // time stamps; null (and why) when there is none or the file cannot be read.
    virtual std::unique_ptr<PositionFeed> open(const std::string& nmeaFile, PositionFeed::Update update,
                                               PositionFeed::Error error, std::string* why) = 0;
};

}  // namespace location
