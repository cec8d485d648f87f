#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/location/Coordinate.h"

namespace location {

class PositionFeed;

// The device's position through Qt Positioning (in the positioning module, opened by the first
// start): the system's source (GeoClue on a desktop), or an NMEA file replayed at the pace of
// its own time stamps. Updates and errors come on the
// main thread; an error does not stop later updates. Destroying the source stops it.
class PositionSource {
  public:
    using UpdateHandler = std::function<void(const Location&)>;
    using ErrorHandler = std::function<void(const std::string& description)>;

    // nmeaFile empty: the system's source.
    explicit PositionSource(std::string nmeaFile);
    ~PositionSource();
    PositionSource(const PositionSource&) = delete;
    PositionSource& operator=(const PositionSource&) = delete;

    void onUpdate(UpdateHandler handler) { update_ = std::move(handler); }
    void onError(ErrorHandler handler) { error_ = std::move(handler); }

    // A source that cannot start (no system source, a file that cannot be read) reports an
    // error soon after.
    void startUpdates();
    void stopUpdates();
    bool updating() const { return updating_; }

  private:
    void fail(const std::string& description);

    std::string nmeaFile_;
    std::unique_ptr<PositionFeed> feed_;
    UpdateHandler update_;
    ErrorHandler error_;
    bool updating_ = false;
    std::shared_ptr<char> alive_ = std::make_shared<char>();
};

}  // namespace location
