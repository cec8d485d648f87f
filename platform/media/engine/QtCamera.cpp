/*
 * Runs the default camera through one Qt capture session that feeds a video sink, a still image
 * capture and a recorder. start() has to bring the camera up first, since photos and recordings
 * are refused while it is inactive. Live pictures are kept as the newest frame and announced to a
 * handler, while photos and movies finish later through callbacks stored until Qt signals the
 * outcome. Qt's signals thus drive the results, and the methods mostly set up state for the
 * handlers connected in the constructor.
 */
#include <QAudioDevice>
#include <QAudioInput>
#include <QCamera>
#include <QCameraDevice>
#include <QImageCapture>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QMediaFormat>
#include <QMediaRecorder>
#include <QObject>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>

#include "platform/media/engine/EngineParts.h"

namespace media::engine {

namespace {

// The session is declared first and so destroyed last, after the camera, microphone, recorder and
// sink attached to it.
struct Impl {
    QMediaCaptureSession capture;
    std::unique_ptr<QCamera> camera;
    std::unique_ptr<QAudioInput> microphone;
    QImageCapture imageCapture;
    QMediaRecorder recorder;
    QVideoSink sink;
    // Receiver of the connections, as QtCamera is no QObject. It lets the destructor cut them per
    // sender in one call.
    QObject context;
    // The newest valid picture. It stays after stop(), so currentFrame() can still return it.
    QVideoFrame frame;
    CameraDevice::PhotoDone photoDone;
    CameraDevice::RecordingDone recordingDone;
    std::function<void()> onFrame;
    std::string recordingPath;
    // In seconds; zero or less means no limit.
    double maximumSeconds = 0;
};

// The machine's default camera: its live picture, photos, and movies with the default
// microphone's sound.
class QtCamera : public CameraDevice {
  public:
    QtCamera();
    ~QtCamera() override;
    void setFrameHandler(std::function<void()> handler) override { d_->onFrame = std::move(handler); }
    bool start(std::string* error) override;
    void stop() override;
    bool isActive() const override;
    QImage currentFrame() const override;
    void capturePhoto(PhotoDone done) override;
    bool startRecording(const std::string& path, double maximumSeconds, RecordingDone done,
                        std::string* error) override;
    void stopRecording() override;
    bool isRecording() const override;
    double recordedSeconds() const override;

  private:
    std::unique_ptr<Impl> d_ = std::make_unique<Impl>();
};

QtCamera::QtCamera() {
    d_->capture.setImageCapture(&d_->imageCapture);
    d_->capture.setRecorder(&d_->recorder);
    d_->capture.setVideoSink(&d_->sink);
    QObject::connect(&d_->sink, &QVideoSink::videoFrameChanged, &d_->context, [this](const QVideoFrame& f) {
        // An invalid frame is skipped, so the last good picture stays available and the handler is
        // not woken for nothing.
        if (!f.isValid()) return;
        d_->frame = f;
        if (d_->onFrame) d_->onFrame();
    });
    QObject::connect(&d_->imageCapture, &QImageCapture::imageCaptured, &d_->context,
                     [this](int, const QImage& image) {
                         // The callback is moved out and its slot cleared before the call. It can
                         // then ask for another photo at once without its new callback being
                         // wiped, and it cannot run twice.
                         auto done = std::move(d_->photoDone);
                         d_->photoDone = {};
                         if (done) done(image, {});
                     });
    QObject::connect(&d_->imageCapture, &QImageCapture::errorOccurred, &d_->context,
                     [this](int, QImageCapture::Error, const QString& text) {
                         auto done = std::move(d_->photoDone);
                         d_->photoDone = {};
                         if (done) done(QImage(), text.toStdString());
                     });
    QObject::connect(&d_->recorder, &QMediaRecorder::durationChanged, &d_->context, [this](qint64 ms) {
        // Qt reports milliseconds: with a limit of 10, 9900 gives 9.9 and goes on, 10000 gives 10
        // and stops. The check runs only when Qt reports a new duration, so a movie can run
        // slightly over.
        if (d_->maximumSeconds > 0 && double(ms) / 1000 >= d_->maximumSeconds) stopRecording();
    });
    QObject::connect(&d_->recorder, &QMediaRecorder::recorderStateChanged, &d_->context,
                     [this](QMediaRecorder::RecorderState state) {
                         // Recordings ended by stopRecording() and by the time limit both report
                         // here. Changes to recording or paused are ignored.
                         if (state != QMediaRecorder::StoppedState || !d_->recordingDone) return;
                         auto done = std::move(d_->recordingDone);
                         d_->recordingDone = {};
                         const bool failed = d_->recorder.error() != QMediaRecorder::NoError;
                         // The callback gets either the path and an empty text, or an empty path
                         // and the error text.
                         done(failed ? std::string() : d_->recordingPath,
                              failed ? d_->recorder.errorString().toStdString() : std::string());
                     });
}

QtCamera::~QtCamera() {
    // The connections are cut before anything stops, so no handler runs on an object being
    // destroyed. As a result, a recording still running here ends without its callback.
    QObject::disconnect(&d_->sink, nullptr, &d_->context, nullptr);
    QObject::disconnect(&d_->imageCapture, nullptr, &d_->context, nullptr);
    QObject::disconnect(&d_->recorder, nullptr, &d_->context, nullptr);
    d_->recorder.stop();
    stop();
}

bool QtCamera::start(std::string* error) {
    const QCameraDevice device = QMediaDevices::defaultVideoInput();
    if (device.isNull()) {
        if (error) *error = "no camera";
        return false;
    }
    d_->camera = std::make_unique<QCamera>(device);
    d_->capture.setCamera(d_->camera.get());
    // The microphone is optional: without one the camera still starts and movies have no sound
    // from it.
    if (!QMediaDevices::defaultAudioInput().isNull()) {
        d_->microphone = std::make_unique<QAudioInput>();
        d_->capture.setAudioInput(d_->microphone.get());
    }
    d_->camera->start();
    // Catches only errors Qt has already set when start() returns.
    if (d_->camera->error() != QCamera::NoError) {
        if (error) *error = d_->camera->errorString().toStdString();
        return false;
    }
    return true;
}

void QtCamera::stop() {
    if (d_->camera) d_->camera->stop();
}

bool QtCamera::isActive() const {
    return d_->camera && d_->camera->isActive();
}

QImage QtCamera::currentFrame() const {
    return d_->frame.isValid() ? d_->frame.toImage() : QImage();
}

void QtCamera::capturePhoto(PhotoDone done) {
    // A refusal calls the callback before this method returns, so callers must be ready for it
    // inside the call.
    if (!isActive() || !d_->imageCapture.isReadyForCapture()) {
        if (done) done(QImage(), "the camera is not ready");
        return;
    }
    // Stored before the capture is asked for, so the signal handlers find it however soon they
    // run.
    d_->photoDone = std::move(done);
    d_->imageCapture.capture();
}

bool QtCamera::startRecording(const std::string& path, double maximumSeconds, RecordingDone done,
                              std::string* error) {
    if (!isActive()) {
        if (error) *error = "the camera is not ready";
        return false;
    }
    QMediaFormat format(QMediaFormat::MPEG4);
    format.setVideoCodec(QMediaFormat::VideoCodec::H264);
    format.setAudioCodec(QMediaFormat::AudioCodec::AAC);
    d_->recorder.setMediaFormat(format);
    d_->recorder.setQuality(QMediaRecorder::NormalQuality);
    d_->recorder.setOutputLocation(QUrl::fromLocalFile(QString::fromStdString(path)));
    // Path, limit and callback are set before record(), because the recorder's handlers read them
    // as soon as its state or duration changes.
    d_->recordingPath = path;
    d_->maximumSeconds = maximumSeconds;
    d_->recordingDone = std::move(done);
    d_->recorder.record();
    // True means only that recording was asked for; the result comes through the callback.
    return true;
}

void QtCamera::stopRecording() {
    // Only asks the recorder to stop. The file should be used once the recording callback has
    // delivered its path, not when this returns.
    d_->recorder.stop();
}

bool QtCamera::isRecording() const {
    return d_->recorder.recorderState() == QMediaRecorder::RecordingState;
}

double QtCamera::recordedSeconds() const {
    return double(d_->recorder.duration()) / 1000;
}

}  // namespace

bool hasCamera() {
    return !QMediaDevices::videoInputs().isEmpty();
}

std::unique_ptr<CameraDevice> makeCamera() {
    return std::make_unique<QtCamera>();
}

}  // namespace media::engine
