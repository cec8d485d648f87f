// The positioning module: fixes from Qt Positioning's system source or a replayed NMEA file.
#include <QFile>
#include <QGeoPositionInfoSource>
#include <QNmeaPositionInfoSource>

#include "platform/location/PositioningEngine.h"

namespace location {

namespace {

// The text becomes the reason handed to the feed's error callback. The last two cases leave the
// switch for the general sentence below it.
std::string describe(QGeoPositionInfoSource::Error error) {
    switch (error) {
        case QGeoPositionInfoSource::AccessError:
            return "the position may not be read";
        case QGeoPositionInfoSource::ClosedError:
            return "the position service has closed";
        case QGeoPositionInfoSource::UpdateTimeoutError:
            return "no position came in time";
        case QGeoPositionInfoSource::NoError:
        case QGeoPositionInfoSource::UnknownSourceError:
            break;
    }
    return "the position is unknown";
}

class QtPositionFeed : public PositionFeed {
  public:
    // Both callbacks are moved into the connections, which last as long as the source does. They
    // are connected before startUpdates can be called, so no fix or error of a started source is
    // missed.
    QtPositionFeed(std::unique_ptr<QFile> file, std::unique_ptr<QGeoPositionInfoSource> source, Update update,
                   Error error)
        : file_(std::move(file)), source_(std::move(source)) {
        QObject::connect(source_.get(), &QGeoPositionInfoSource::positionUpdated,
                         [update = std::move(update)](const QGeoPositionInfo& info) {
                             if (!info.isValid()) return;
                             Location fix;
                             fix.coordinate = {info.coordinate().latitude(), info.coordinate().longitude()};
                             // Accuracy is optional in Qt's position info; without it the fix
                             // keeps the default of its own type.
                             if (info.hasAttribute(QGeoPositionInfo::HorizontalAccuracy))
                                 fix.horizontalAccuracy =
                                     info.attribute(QGeoPositionInfo::HorizontalAccuracy);
                             // Milliseconds since the Unix epoch, taken from the fix itself and
                             // not from the time it arrived, so a replayed file gives its recorded
                             // times.
                             fix.timestampMs = info.timestamp().toMSecsSinceEpoch();
                             // A fix with coordinates out of range is dropped silently; it does
                             // not count as an error.
                             if (isValidCoordinate(fix.coordinate)) update(fix);
                         });
        QObject::connect(source_.get(), &QGeoPositionInfoSource::errorOccurred,
                         [error = std::move(error)](QGeoPositionInfoSource::Error e) { error(describe(e)); });
    }

    void startUpdates() override { source_->startUpdates(); }
    void stopUpdates() override { source_->stopUpdates(); }

  private:
    // Members are destroyed in reverse order of declaration, so this one has to stay declared
    // before source_.
    std::unique_ptr<QFile> file_;  // outlives the source, which reads it
    std::unique_ptr<QGeoPositionInfoSource> source_;
};

class Engine : public PositioningEngine {
  public:
    // A file name chooses the replay, an empty one the system's source. The feed comes back
    // connected but idle: fixes start with startUpdates. On failure the result is nullptr, with
    // the reason in why if the caller gave one.
    std::unique_ptr<PositionFeed> open(const std::string& nmeaFile, PositionFeed::Update update,
                                       PositionFeed::Error error, std::string* why) override {
        std::unique_ptr<QFile> file;
        std::unique_ptr<QGeoPositionInfoSource> source;
        if (!nmeaFile.empty()) {
            file = std::make_unique<QFile>(QString::fromStdString(nmeaFile));
            if (!file->open(QIODevice::ReadOnly)) {
                if (why) *why = "the position file cannot be read: " + nmeaFile;
                return nullptr;
            }
            // Simulation mode paces the fixes by the times recorded in the file instead of reading
            // it all at once.
            auto nmea = std::make_unique<QNmeaPositionInfoSource>(QNmeaPositionInfoSource::SimulationMode);
            // The source does not take ownership of the device, so the file travels along into the
            // feed. Moving the unique_ptr leaves the QFile where it is, and this pointer stays
            // good.
            nmea->setDevice(file.get());
            source = std::move(nmea);
        } else {
            // With no parent object the unique_ptr is the only owner. Qt returns null here when it
            // finds no usable source.
            source.reset(QGeoPositionInfoSource::createDefaultSource(nullptr));
            if (!source) {
                if (why) *why = "this machine has no position source";
                return nullptr;
            }
        }
        return std::make_unique<QtPositionFeed>(std::move(file), std::move(source), std::move(update),
                                                std::move(error));
    }
};

}  // namespace

}  // namespace location

// C linkage and default visibility keep this name findable in the loaded library. The engine is a
// static made on the first call, so the caller must not delete it; any other interface version
// gets nullptr.
extern "C" __attribute__((visibility("default"))) void* parents_module_entry(int version) {
    static location::Engine engine;
    return version == location::PositioningEngine::kInterfaceVersion ? &engine : nullptr;
}
