#pragma once

#include <QImage>
#include <functional>
#include <memory>
#include <string>

#include "platform/ui/base/Image.h"

namespace media {

class CameraDevice;

// The machine's default camera through Qt Multimedia (in the media module, opened by the
// first question about cameras): its live picture for a view of ours, photos, and movies with
// the default microphone's sound up to a length. Main thread.
class CameraSession {
  public:
    // The machine has a camera, by its list of video inputs.
    static bool hasCamera();

    CameraSession();
    ~CameraSession();
    CameraSession(const CameraSession&) = delete;
    CameraSession& operator=(const CameraSession&) = delete;

    // Opens the default camera; false (and why) when there is none or it cannot be opened.
    bool start(std::string* error = nullptr);
    void stop();
    bool isActive() const;

    // The live picture (null before the first one); onFrame tells of each new one.
    QImage currentFrame() const;
    std::function<void()> onFrame;

    // Takes a photo; the completion gets it upright, or null and why.
    void capturePhoto(std::function<void(const ui::ImagePtr&, const std::string&)> done);

    // Records into the file (MPEG-4) until stopRecording or the maximum length (0: none); the
    // completion of the recording gets the file, or an empty path and why.
    using RecordingDone = std::function<void(const std::string& path, const std::string& error)>;
    bool startRecording(const std::string& path, double maximumSeconds, RecordingDone done,
                        std::string* error = nullptr);
    void stopRecording();
    bool isRecording() const;
    double recordedSeconds() const;

  private:
    std::unique_ptr<CameraDevice> device_;
};

}  // namespace media
