/*
 * Opens a position feed from the positioning module at the first start and passes its fixes and
 * errors to the handlers while updating_ is set. A start that fails clears updating_ and reports
 * through the scheduler, and as feed_ stays null, the next start tries to open it again.
 */
#include "platform/location/PositionSource.h"

#include "platform/core/LoadableModule.h"
#include "platform/core/Scheduler.h"
#include "platform/location/PositioningEngine.h"

namespace location {

PositionSource::PositionSource(std::string nmeaFile) : nmeaFile_(std::move(nmeaFile)) {}

PositionSource::~PositionSource() {
    stopUpdates();
}

void PositionSource::startUpdates() {
    if (updating_) return;
    updating_ = true;
    if (!feed_) {
        auto& module = core::ModuleOf<PositioningEngine>::shared();
        PositioningEngine* engine = module.get();
        if (!engine) return fail(module.error());
        std::string why;
        feed_ = engine->open(
            nmeaFile_,
            [this](const Location& fix) {
                // The flag also holds back a fix that the feed delivers after stopUpdates().
                if (updating_ && update_) update_(fix);
            },
            [this](const std::string& description) {
                if (updating_ && error_) error_(description);
            },
            &why);
        if (!feed_) return fail(why);
    }
    feed_->startUpdates();
}

void PositionSource::stopUpdates() {
    updating_ = false;
    if (feed_) feed_->stopUpdates();
}

void PositionSource::fail(const std::string& description) {
    updating_ = false;
    std::weak_ptr<char> alive = alive_;
    // Posted, so that startUpdates() returns before the handler runs. The source may be destroyed
    // by then, which the expired token shows.
    core::Scheduler::post([this, alive, description] {
        if (alive.expired() || !error_) return;
        error_(description);
    });
}

}  // namespace location
