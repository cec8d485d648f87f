/*
 * Builds a screen for picking one picture or movie and reports the choice to a delegate. loadView
 * sets up either a grid of library assets or a camera preview with a shutter, depending on the
 * source type, so the source and media types must be set before the view loads. A tap on the grid
 * goes through pickAsset, and the shutter goes through pressShutter and the camera's completion;
 * both paths end in finish, which stops the camera and tells the delegate. Cancelling takes its
 * own path to the delegate.
 */
#include "platform/media/pickers/ImagePickerController.h"

#include <algorithm>
#include <chrono>
#include <fstream>

#include "platform/core/AppHome.h"
#include "platform/core/Log.h"
#include "platform/core/Scheduler.h"
#include "platform/media/MovieExportSession.h"
#include "platform/media/MoviePlayer.h"
#include "platform/media/pickers/PhotoPickerController.h"
#include "platform/media/pickers/PickerBar.h"
#include "platform/media/pickers/VideoFrameView.h"

namespace media {

namespace {

// Shared by all pickers; while it is empty, the real device list decides.
std::optional<bool> cameraOverride;

const char* titleFor(ImagePickerSourceType source, bool movies) {
    if (source == ImagePickerSourceType::Camera) return movies ? "录像" : "拍照";
    return movies ? "视频" : "照片";
}

}  // namespace

void ImagePickerControllerDelegate::didFinishPickingMedia(ImagePickerController& picker, const PickedMedia&) {
    picker.dismissViewController(true);
}

void ImagePickerControllerDelegate::imagePickerControllerDidCancel(ImagePickerController& picker) {
    picker.dismissViewController(true);
}

ImagePickerController::ImagePickerController() = default;

bool ImagePickerController::isSourceTypeAvailable(ImagePickerSourceType type) {
    if (type != ImagePickerSourceType::Camera) return true;
    return cameraOverride ? *cameraOverride : CameraSession::hasCamera();
}

void ImagePickerController::setCameraAvailableForTesting(std::optional<bool> available) {
    cameraOverride = available;
}

// Each asset counts as either a movie or an image, and its type must be listed in mediaTypes_. An
// empty list allows nothing.
bool ImagePickerController::allows(const PhotoAsset& asset) const {
    const char* wanted = asset.isMovie ? kMediaTypeMovie : kMediaTypeImage;
    return std::find(mediaTypes_.begin(), mediaTypes_.end(), wanted) != mediaTypes_.end();
}

std::vector<PhotoAsset> ImagePickerController::offeredAssets() const {
    std::vector<PhotoAsset> offered;
    // The camera source lists no assets, so without a grid pickAsset returns false for every
    // index.
    if (sourceType_ == ImagePickerSourceType::Camera) return offered;
    for (auto& asset : PhotoLibrary::shared().assets()) {
        if (allows(asset)) offered.push_back(std::move(asset));
    }
    return offered;
}

bool ImagePickerController::pickAsset(std::size_t index) {
    // The index refers to what the grid was given, since the library may have changed after the
    // grid was filled. Before the view is loaded there is no grid, and the list is made afresh.
    const auto offered = grid_ ? grid_->assets() : offeredAssets();
    if (index >= offered.size()) return false;
    const PhotoAsset& asset = offered[index];
    PickedMedia media;
    media.mediaURL = media.referenceURL = asset.path;
    if (asset.isMovie) {
        // A movie is only opened to see that it can be read; a picture is fully loaded below. On
        // failure the delegate isn't told and the picker stays up, so another item can be chosen.
        if (!std::ifstream(asset.path, std::ios::binary)) {
            core::debugLog("cannot read the movie " + asset.path);
            return false;
        }
        media.mediaType = kMediaTypeMovie;
    } else {
        media.originalImage = ui::Image::fromFile(asset.path);
        if (!media.originalImage) {
            core::debugLog("cannot read the picture " + asset.path);
            return false;
        }
        media.mediaType = kMediaTypeImage;
        // There is no editing step here: the edited image is the same object as the original.
        if (allowsEditing_) media.editedImage = media.originalImage;
    }
    finish(media);
    return true;
}

void ImagePickerController::finish(const PickedMedia& media) {
    // The delegate may dismiss and drop the last reference to this picker.
    auto keep = shared_from_this();
    // The camera is stopped before the delegate hears of the result, so it is no longer running
    // while the delegate acts.
    if (camera_) camera_->stop();
    if (auto* d = delegate()) {
        d->didFinishPickingMedia(*this, media);
    } else {
        dismissViewController(true);
    }
}

void ImagePickerController::cancel() {
    // Holds the picker through the call, as the delegate may drop the last reference to it.
    auto keep = shared_from_this();
    if (camera_) {
        camera_->stopRecording();
        camera_->stop();
    }
    if (auto* d = delegate()) {
        d->imagePickerControllerDidCancel(*this);
    } else {
        dismissViewController(true);
    }
}

ImagePickerController::~ImagePickerController() {
    // The timer repeats until invalidated, so it is ended along with the picker.
    if (cameraTimer_) cameraTimer_->invalidate();
}

bool ImagePickerController::wantsMovies() const {
    // True only when movies are allowed and images are not. With both types listed the camera
    // takes photos and the titles speak of pictures, though the grid still offers movies too.
    return std::find(mediaTypes_.begin(), mediaTypes_.end(), kMediaTypeMovie) != mediaTypes_.end() &&
           std::find(mediaTypes_.begin(), mediaTypes_.end(), kMediaTypeImage) == mediaTypes_.end();
}

void ImagePickerController::loadView() {
    const ui::Rect frame = screenBounds();
    auto root = ui::View::create(frame);
    root->setBackgroundColor(ui::Color::white());
    // The handlers below hold the picker weakly: it owns the view that owns them, and a strong
    // reference would form a cycle that keeps it alive.
    auto weak = weakSelf<ImagePickerController>();

    auto bar = ui::View::create<PickerBar>(ui::Rect(0, 0, frame.width(), PickerBar::kHeight));
    bar->setTitle(titleFor(sourceType_, wantsMovies()));
    // The bar is the picker's own; the window's title reads the screen's.
    setTitle(titleFor(sourceType_, wantsMovies()));
    bar->setLeft("取消", [weak] {
        if (auto self = weak.lock()) self->cancel();
    });
    root->addSubview(bar);
    const ui::Rect below(0, PickerBar::kHeight, frame.width(), frame.height() - PickerBar::kHeight);

    if (sourceType_ == ImagePickerSourceType::Camera) {
        loadCamera(*root, below);
    } else {
        grid_ = ui::View::create<PhotoGridView>(below);
        grid_->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
        grid_->setShowsTicks(false);
        grid_->setEmptyText(wantsMovies() ? "没有视频" : "没有照片", emptyLibraryText(wantsMovies()));
        grid_->onTap = [weak](std::size_t i) {
            if (auto self = weak.lock()) self->pickAsset(i);
        };
        root->addSubview(grid_);
        // The grid keeps this list as its own, and pickAsset later looks the tapped index up in
        // it.
        grid_->setAssets(offeredAssets());
    }
    setView(root);
}

void ImagePickerController::loadCamera(ui::View& root, ui::Rect area) {
    root.setBackgroundColor(ui::Color::black());
    camera_ = std::make_unique<CameraSession>();
    // The lowest 100 points are kept for the status line and the shutter. With an area 600 high
    // the preview gets 500, the status line the next 24, and the shutter runs from 524 to 588.
    auto preview =
        ui::View::create<VideoFrameView>(ui::Rect(area.x(), area.y(), area.width(), area.height() - 100));
    preview->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    preview->setSource([camera = camera_.get()] { return camera->currentFrame(); });
    root.addSubview(preview);
    // A new frame only asks for a redraw; the picture itself comes through the source set above.
    camera_->onFrame = [p = preview.get()] { p->setNeedsDisplay(); };

    cameraStatus_ = ui::View::create<ui::Label>(ui::Rect(0, area.maxY() - 100, area.width(), 24));
    cameraStatus_->setTextColor(ui::Color::white());
    cameraStatus_->setTextAlignment(ui::TextAlignment::Center);
    cameraStatus_->setFont(ui::Font::systemFont(14));
    root.addSubview(cameraStatus_);

    shutter_ = ui::View::create<ui::Button>(ui::Rect(area.width() / 2 - 32, area.maxY() - 76, 64, 64));
    // Half of the 64-point side, which makes the button a circle.
    shutter_->setCornerRadius(32);
    shutter_->setBorderWidth(4);
    shutter_->setBorderColor(ui::Color::rgb255(0xdd, 0xdd, 0xdd));
    shutter_->setBackgroundColor(wantsMovies() ? ui::Color::rgb255(0xe8, 0x45, 0x3c) : ui::Color::white());
    shutter_->setTitle(wantsMovies() ? "录制" : "拍照");
    shutter_->setTitleColor(wantsMovies() ? ui::Color::white() : ui::Color::black());
    auto weak = weakSelf<ImagePickerController>();
    shutter_->addTarget(ui::ControlEventTouchUpInside, [weak] {
        if (auto self = weak.lock()) self->pressShutter();
    });
    root.addSubview(shutter_);

    std::string why;
    // A camera that doesn't open leaves the screen up with its message and a dead shutter, and the
    // cancel button still works.
    if (!camera_->start(&why)) {
        cameraStatus_->setText("相机无法打开");
        shutter_->setEnabled(false);
    }
}

void ImagePickerController::pressShutter() {
    if (!camera_) return;
    auto weak = weakSelf<ImagePickerController>();
    if (!wantsMovies()) {
        // Disabled until the completion arrives, so a second tap can't ask for another photo
        // meanwhile.
        shutter_->setEnabled(false);
        camera_->capturePhoto([weak](const ui::ImagePtr& image, const std::string& error) {
            auto self = weak.lock();
            if (!self) return;
            self->shutter_->setEnabled(true);
            if (!image) {
                self->cameraStatus_->setText("拍照失败");
                core::debugLog("photo not taken: " + error);
                return;
            }
            PickedMedia media;
            media.mediaType = kMediaTypeImage;
            media.originalImage = image;
            if (self->allowsEditing_) media.editedImage = image;
            self->finish(media);
        });
        return;
    }
    // The second press only ends the recording. The file arrives in the completion given to
    // startRecording, which resets the button and finishes the picker.
    if (camera_->isRecording()) {
        camera_->stopRecording();
        return;
    }
    core::AppHome::ensureFolder(core::AppHome::tmp());
    const std::string path = MovieExportSession::uniqueOutputPath(core::AppHome::tmp(), "capture");
    std::string why;
    const bool started = camera_->startRecording(
        path, videoMaximumDuration_,
        [weak](const std::string& file, const std::string& error) {
            auto self = weak.lock();
            if (!self) return;
            // The completion is also how a recording that reached its maximum length ends, so the
            // timer and the title are reset here and not where the shutter is pressed.
            if (self->cameraTimer_) self->cameraTimer_->invalidate();
            self->shutter_->setTitle("录制");
            if (file.empty()) {
                self->cameraStatus_->setText("录制失败");
                core::debugLog("movie not recorded: " + error);
                return;
            }
            PickedMedia media;
            media.mediaType = kMediaTypeMovie;
            media.mediaURL = media.referenceURL = file;
            self->finish(media);
        },
        &why);
    if (!started) {
        cameraStatus_->setText("录制失败");
        return;
    }
    shutter_->setTitle("停止");
    // Started only once recording has begun. It updates the status line twice a second and holds
    // the picker weakly, so it doesn't keep a dismissed picker alive.
    cameraTimer_ = core::Timer::scheduled(std::chrono::milliseconds(500), true, [weak] {
        auto self = weak.lock();
        if (!self || !self->camera_) return;
        self->cameraStatus_->setText(formatPlayTime(self->camera_->recordedSeconds()) + " / " +
                                     formatPlayTime(self->videoMaximumDuration_));
    });
}

}  // namespace media
