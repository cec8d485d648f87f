/*
 * Offers the photo library's assets as a plain list and reports the chosen one, or a cancel, to
 * the delegate. loadView builds one row per offered asset, and a tap leads through pickAsset,
 * which loads or probes the file before telling anyone. The source type and media types decide
 * what is offered, so they need to be set before the view loads. With no delegate the picker
 * dismisses itself.
 */
#include "platform/media/ImagePickerController.h"

#include <algorithm>
#include <fstream>

#include "platform/core/Log.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/lists/ScrollView.h"

namespace media {

namespace {

// Shared by all pickers in the process; false until setCameraAvailableForTesting changes it.
bool cameraAvailable = false;

constexpr double kBarHeight = 64;
constexpr double kRowHeight = 44;

}  // namespace

// The default for delegates that do not override it. An override takes over the dismissal too, as
// the picker does not dismiss itself when it has a delegate; the same goes for cancelling.
void ImagePickerControllerDelegate::didFinishPickingMedia(ImagePickerController& picker, const PickedMedia&) {
    picker.dismissViewController(true);
}

void ImagePickerControllerDelegate::imagePickerControllerDidCancel(ImagePickerController& picker) {
    picker.dismissViewController(true);
}

ImagePickerController::ImagePickerController() = default;

bool ImagePickerController::isSourceTypeAvailable(ImagePickerSourceType type) {
    return type != ImagePickerSourceType::Camera || cameraAvailable;
}

void ImagePickerController::setCameraAvailableForTesting(bool available) {
    cameraAvailable = available;
}

// An asset is either a movie or a picture, and its type must be among mediaTypes_; with that list
// empty nothing is offered.
bool ImagePickerController::allows(const PhotoAsset& asset) const {
    const char* wanted = asset.isMovie ? kMediaTypeMovie : kMediaTypeImage;
    return std::find(mediaTypes_.begin(), mediaTypes_.end(), wanted) != mediaTypes_.end();
}

std::vector<PhotoAsset> ImagePickerController::offeredAssets() const {
    std::vector<PhotoAsset> offered;
    // The camera source has no library list, so its screen shows only the title and the cancel
    // button.
    if (sourceType_ == ImagePickerSourceType::Camera) return offered;
    for (auto& asset : PhotoLibrary::shared().assets()) {
        if (allows(asset)) offered.push_back(std::move(asset));
    }
    return offered;
}

// The index counts within offeredAssets(), not the whole library. False means the index was past
// the end or the file could not be read; the delegate is not called and the picker stays open.
bool ImagePickerController::pickAsset(std::size_t index) {
    const auto offered = offeredAssets();
    if (index >= offered.size()) return false;
    const PhotoAsset& asset = offered[index];
    PickedMedia media;
    media.mediaURL = asset.path;
    if (asset.isMovie) {
        // Opened only to see that it can be read. The movie itself is passed on as a path, while a
        // picture is loaded in full.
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
        if (allowsEditing_) media.editedImage = media.originalImage;
    }
    // The delegate may dismiss and drop the last reference to this picker.
    auto keep = shared_from_this();
    if (auto* d = delegate()) {
        d->didFinishPickingMedia(*this, media);
    } else {
        dismissViewController(true);
    }
    return true;
}

void ImagePickerController::cancel() {
    // Holds the picker until this returns, for the same reason as in pickAsset. shared_from_this
    // needs the picker to be owned by a shared_ptr already.
    auto keep = shared_from_this();
    if (auto* d = delegate()) {
        d->imagePickerControllerDidCancel(*this);
    } else {
        dismissViewController(true);
    }
}

void ImagePickerController::loadView() {
    const ui::Rect frame = screenBounds();
    auto root = ui::View::create(frame);
    root->setBackgroundColor(ui::Color::white());

    auto title = ui::View::create<ui::Label>(ui::Rect(0, 20, frame.width(), 44));
    title->setText(sourceType_ == ImagePickerSourceType::Camera ? "相机" : "照片");
    title->setTextAlignment(ui::TextAlignment::Center);
    title->setFont(ui::Font::boldSystemFont(17));
    root->addSubview(title);

    auto cancelButton = ui::View::create<ui::Button>(ui::Rect(frame.width() - 70, 20, 60, 44));
    cancelButton->setTitle("取消");
    cancelButton->setTitleColor(ui::Color::rgb255(0, 122, 255));
    // The buttons end up inside the view this picker holds, so a strong reference in their actions
    // would form a cycle and keep the picker alive.
    auto weak = weakSelf<ImagePickerController>();
    cancelButton->addTarget(ui::ControlEventTouchUpInside, [weak] {
        if (auto self = weak.lock()) self->cancel();
    });
    root->addSubview(cancelButton);

    auto list =
        ui::View::create<ui::ScrollView>(ui::Rect(0, kBarHeight, frame.width(), frame.height() - kBarHeight));
    list->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    const auto offered = offeredAssets();
    for (std::size_t i = 0; i < offered.size(); ++i) {
        auto row =
            ui::View::create<ui::Button>(ui::Rect(0, kRowHeight * double(i), frame.width(), kRowHeight));
        row->setTitle(offered[i].displayName());
        row->setTitleColor(ui::Color::black());
        row->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Left);
        row->setTitleEdgeInsets({0, 15, 0, 0});
        // The row's number is the asset's position in offeredAssets(), the same numbering
        // pickAsset expects. Filtering or sorting the rows here alone would pick the wrong asset.
        row->addTarget(ui::ControlEventTouchUpInside, [weak, i] {
            if (auto self = weak.lock()) self->pickAsset(i);
        });
        list->addSubview(row);
    }
    // Rows are placed by hand, so the scrollable height has to be given: 20 assets make 880
    // points.
    list->setContentSize({frame.width(), kRowHeight * double(offered.size())});
    root->addSubview(list);
    setView(root);
}

}  // namespace media
