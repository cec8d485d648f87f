/*
 * Takes photos from the picker or a camera to an album in three steps: choose, encode as JPEG,
 * send. The encoders give an empty list when there is no usable picture, and the sending step
 * accepts that and does nothing. Nothing is stored between the steps; the caller passes the
 * strings on.
 */
#include "src/common/teachcommon/viewcontrollers/class/albums/AlbumPhotoUpload.h"

#include "platform/ui/overlays/ProgressHUD.h"
#include "src/common/help/UIImageFixOrientation.h"
#include "src/common/net/netApi.h"

namespace AlbumPhotoUpload {

void presentPicker(ui::ViewController& screen, media::PhotoPickerControllerDelegate* delegate) {
    auto picker = ui::ViewController::create<media::PhotoPickerController>();
    picker->setMediaTypes({media::kMediaTypeImage});
    picker->setMaximumCount(kMaxPhotos);
    picker->setDelegate(delegate);
    screen.presentViewController(picker, true);
}

std::vector<std::string> jpegsOf(const std::vector<media::PickedMedia>& picked) {
    std::vector<std::string> jpegs;
    for (const auto& media : picked) {
        // Both tests are needed: the type may say image while the picture itself is null, and that
        // would be dereferenced on the next line.
        if (media.mediaType == media::kMediaTypeImage && media.originalImage)
            jpegs.push_back(media.originalImage->jpegData(kJpegQuality));
    }
    return jpegs;
}

std::vector<std::string> jpegsOfCameraPhoto(const media::PickedMedia& picked) {
    if (picked.mediaType != media::kMediaTypeImage || !picked.originalImage) return {};
    return {UIImageFixOrientation::fixOrientation(picked.originalImage)->jpegData(kJpegQuality)};
}

void send(const std::string& albumId, const std::vector<std::string>& jpegs, std::function<void()> uploaded) {
    if (albumId.empty() || jpegs.empty()) return;
    const core::Value form = core::Value::dictionary({{"type", kUploadType}, {"contentid", albumId}});
    netApi::updateImagesWith(form, jpegs, {}, [uploaded](std::shared_ptr<ZPResponse> response) {
        if (!ZPResponse::succeeded(response)) {
            ui::ProgressHUD::showErrorWithStatus(ZPResponse::messageOr(response, "图片上传失败"));
            return;
        }
        ui::ProgressHUD::showSuccessWithStatus("图片上传成功", 1);
        // Reached on success alone, and skipped when the caller gave no callback.
        if (uploaded) uploaded();
    });
}

}  // namespace AlbumPhotoUpload
