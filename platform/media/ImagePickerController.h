#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/media/PhotoLibrary.h"
#include "platform/ui/base/DelegateLifetime.h"
#include "platform/ui/base/Image.h"
#include "platform/ui/controllers/ViewController.h"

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
    std::string mediaURL;  // the file's path
};

// Told of the user's choice. Both defaults dismiss the picker, as a screen that takes no
// result expects.
class ImagePickerControllerDelegate : public virtual ui::DelegateLifetime {
  public:
    virtual void didFinishPickingMedia(ImagePickerController& picker, const PickedMedia& media);
    virtual void imagePickerControllerDidCancel(ImagePickerController& picker);
};

// A screen, presented modally, that picks a picture or a movie. The photo library lists the
// assets of PhotoLibrary; the camera is a source only where one exists, and on this desktop there
// is none (isSourceTypeAvailable answers false for it).
class ImagePickerController : public ui::ViewController {
  public:
    ImagePickerController();
    std::string className() const override { return "ImagePickerController"; }

    static bool isSourceTypeAvailable(ImagePickerSourceType type);
    // Lets a test stand in for a machine with a camera.
    static void setCameraAvailableForTesting(bool available);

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

  private:
    bool allows(const PhotoAsset& asset) const;

    ImagePickerSourceType sourceType_ = ImagePickerSourceType::PhotoLibrary;
    std::vector<std::string> mediaTypes_{kMediaTypeImage};
    bool allowsEditing_ = false;
    double videoMaximumDuration_ = 600;
    ImagePickerQuality videoQuality_ = ImagePickerQuality::Medium;
    ui::WeakDelegate<ImagePickerControllerDelegate> delegate_;
};

using ImagePickerControllerPtr = std::shared_ptr<ImagePickerController>;

}  // namespace media
