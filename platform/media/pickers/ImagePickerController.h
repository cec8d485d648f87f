#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/media/pickers/CameraSession.h"
#include "platform/media/pickers/PhotoGridView.h"
#include "platform/media/pickers/PhotoLibrary.h"
#include "platform/ui/base/DelegateLifetime.h"
#include "platform/ui/base/Image.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Label.h"

namespace core {
class Timer;
}

namespace media {

class ImagePickerController;

enum class ImagePickerSourceType { PhotoLibrary, Camera, SavedPhotosAlbum };
enum class ImagePickerQuality { High, Medium, Low };

inline constexpr const char* kMediaTypeImage = "public.image";
inline constexpr const char* kMediaTypeMovie = "public.movie";

// What the user picked: a picture (original, and the edited one when editing is allowed) or a
// movie file.
struct PickedMedia {
    std::string mediaType;
    ui::ImagePtr originalImage;
    ui::ImagePtr editedImage;
    std::string mediaURL;      // the file's path
    std::string referenceURL;  // where the library keeps it (the same path here)
};

// Told of the user's choice. Both defaults dismiss the picker, as a screen that takes no
// result expects.
class ImagePickerControllerDelegate : public virtual ui::DelegateLifetime {
  public:
    virtual void didFinishPickingMedia(ImagePickerController& picker, const PickedMedia& media);
    virtual void imagePickerControllerDidCancel(ImagePickerController& picker);
};

// A screen, presented modally, that picks one picture or movie with a tap: the photo library
// as a grid of thumbnails (the library's items that the media types allow, newest first), or
// the camera where the machine has one (isSourceTypeAvailable answers from the device list).
class ImagePickerController : public ui::ViewController {
  public:
    ImagePickerController();
    ~ImagePickerController() override;
    std::string className() const override { return "ImagePickerController"; }

    static bool isSourceTypeAvailable(ImagePickerSourceType type);
    // Lets a test stand in for a machine with or without a camera; nullopt asks the machine.
    static void setCameraAvailableForTesting(std::optional<bool> available);

    ImagePickerSourceType sourceType() const { return sourceType_; }
    void setSourceType(ImagePickerSourceType type) { sourceType_ = type; }
    // Images only by default.
    const std::vector<std::string>& mediaTypes() const { return mediaTypes_; }
    void setMediaTypes(std::vector<std::string> types) { mediaTypes_ = std::move(types); }
    bool allowsEditing() const { return allowsEditing_; }
    void setAllowsEditing(bool allows) { allowsEditing_ = allows; }
    double videoMaximumDuration() const { return videoMaximumDuration_; }
    void setVideoMaximumDuration(double seconds) { videoMaximumDuration_ = seconds; }
    ImagePickerQuality videoQuality() const { return videoQuality_; }
    void setVideoQuality(ImagePickerQuality quality) { videoQuality_ = quality; }

    ImagePickerControllerDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(ImagePickerControllerDelegate* delegate) { delegate_.reset(delegate); }

    // The library's assets that the media types allow, in the order listed.
    std::vector<PhotoAsset> offeredAssets() const;
    // What a tap on a listed asset does (also for tests and the automation driver): reads the
    // file and tells the delegate. False when there is no such asset or the file is unreadable.
    bool pickAsset(std::size_t index);
    // The cancel button.
    void cancel();

    void loadView() override;
    // The library's grid (null for the camera).
    PhotoGridView* grid() const { return grid_.get(); }

    // The camera's shutter: a photo, or the start or end of a movie.
    void pressShutter();

  private:
    bool allows(const PhotoAsset& asset) const;
    bool wantsMovies() const;
    void finish(const PickedMedia& media);
    void loadCamera(ui::View& root, ui::Rect area);

    std::shared_ptr<PhotoGridView> grid_;
    std::unique_ptr<CameraSession> camera_;
    std::shared_ptr<ui::Button> shutter_;
    std::shared_ptr<ui::Label> cameraStatus_;
    std::shared_ptr<core::Timer> cameraTimer_;
    ImagePickerSourceType sourceType_ = ImagePickerSourceType::PhotoLibrary;
    std::vector<std::string> mediaTypes_{kMediaTypeImage};
    bool allowsEditing_ = false;
    double videoMaximumDuration_ = 600;
    ImagePickerQuality videoQuality_ = ImagePickerQuality::Medium;
    ui::WeakDelegate<ImagePickerControllerDelegate> delegate_;
};

using ImagePickerControllerPtr = std::shared_ptr<ImagePickerController>;

}  // namespace media
