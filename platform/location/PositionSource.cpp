#include "platform/location/PositionSource.h"

#include <QFile>
#include <QGeoPositionInfoSource>
#include <QNmeaPositionInfoSource>

#include "platform/core/Scheduler.h"

namespace location {

struct PositionSource::Impl {
    std::unique_ptr<QFile> file;
    std::unique_ptr<QGeoPositionInfoSource> source;
};

namespace {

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

}  // namespace

PositionSource::PositionSource(std::string nmeaFile) : nmeaFile_(std::move(nmeaFile)) {}

PositionSource::~PositionSource() {
    stopUpdates();
}

void PositionSource::startUpdates() {
    if (updating_) return;
    updating_ = true;
    if (!impl_) {
        auto impl = std::make_unique<Impl>();
        if (!nmeaFile_.empty()) {
            impl->file = std::make_unique<QFile>(QString::fromStdString(nmeaFile_));
            if (!impl->file->open(QIODevice::ReadOnly)) {
                fail("the position file cannot be read: " + nmeaFile_);
                return;
            }
            auto nmea = std::make_unique<QNmeaPositionInfoSource>(QNmeaPositionInfoSource::SimulationMode);
            nmea->setDevice(impl->file.get());
            impl->source = std::move(nmea);
        } else {
            impl->source.reset(QGeoPositionInfoSource::createDefaultSource(nullptr));
            if (!impl->source) {
                fail("this machine has no position source");
                return;
            }
        }
        QObject::connect(impl->source.get(), &QGeoPositionInfoSource::positionUpdated,
                         [this](const QGeoPositionInfo& info) {
                             if (!updating_ || !info.isValid() || !update_) return;
                             Location fix;
                             fix.coordinate = {info.coordinate().latitude(), info.coordinate().longitude()};
                             if (info.hasAttribute(QGeoPositionInfo::HorizontalAccuracy)) {
                                 fix.horizontalAccuracy =
                                     info.attribute(QGeoPositionInfo::HorizontalAccuracy);
                             }
                             fix.timestampMs = info.timestamp().toMSecsSinceEpoch();
                             if (isValidCoordinate(fix.coordinate)) update_(fix);
                         });
        QObject::connect(impl->source.get(), &QGeoPositionInfoSource::errorOccurred,
                         [this](QGeoPositionInfoSource::Error error) {
                             if (updating_ && error_) error_(describe(error));
                         });
        impl_ = std::move(impl);
    }
    impl_->source->startUpdates();
}

void PositionSource::stopUpdates() {
    updating_ = false;
    if (impl_ && impl_->source) impl_->source->stopUpdates();
}

void PositionSource::fail(const std::string& description) {
    updating_ = false;
    std::weak_ptr<char> alive = alive_;
    core::Scheduler::post([this, alive, description] {
        if (alive.expired() || !error_) return;
        error_(description);
    });
}

}  // namespace location
