/*
 * Passes the camera calls of a screen on to the media engine's camera device. The device is
 * fetched once, in the constructor; without an engine or a device the calls do nothing or answer
 * with false, zero, a null image or the engine's error text.
 */
#include "platform/media/pickers/CameraSession.h"

#include "platform/core/Log.h"
#include "platform/media/MediaEngine.h"

namespace media {

bool CameraSession::hasCamera() {
    MediaEngine* engine = mediaEngine();
    return engine && engine->hasCamera();
}

CameraSession::CameraSession() {
    if (MediaEngine* engine = mediaEngine()) device_ = engine->camera();
    // onFrame is looked up at each frame, so it can be set or replaced after construction.
    if (device_)
        device_->setFrameHandler([this] {
            if (onFrame) onFrame();
        });
}

CameraSession::~CameraSession() = default;

bool CameraSession::start(std::string* error) {
    // With no device the reason comes from the engine; with one, the device's own start fills it
    // in.
    std::string why = device_ ? std::string() : mediaEngineError();
    if (device_ && device_->start(&why)) return true;
    core::debugLog("camera not started: " + why);
    if (error) *error = why;
    return false;
}

void CameraSession::stop() {
    if (device_) device_->stop();
}

bool CameraSession::isActive() const {
    return device_ && device_->isActive();
}

QImage CameraSession::currentFrame() const {
    return device_ ? device_->currentFrame() : QImage();
}

void CameraSession::capturePhoto(std::function<void(const ui::ImagePtr&, const std::string&)> done) {
    if (!device_) {
        if (done) done(nullptr, mediaEngineError());
        return;
    }
    device_->capturePhoto([done = std::move(done)](const QImage& photo, const std::string& error) {
        // The error text decides the outcome: if it isn't empty, the completion gets a null image
        // whatever the photo holds.
        if (done) done(error.empty() ? std::make_shared<ui::Image>(photo) : nullptr, error);
    });
}

bool CameraSession::startRecording(const std::string& path, double maximumSeconds, RecordingDone done,
                                   std::string* error) {
    if (!device_) {
        if (error) *error = mediaEngineError();
        return false;
    }
    return device_->startRecording(path, maximumSeconds, std::move(done), error);
}

void CameraSession::stopRecording() {
    if (device_) device_->stopRecording();
}

bool CameraSession::isRecording() const {
    return device_ && device_->isRecording();
}

double CameraSession::recordedSeconds() const {
    return device_ ? device_->recordedSeconds() : 0;
}

}  // namespace media
