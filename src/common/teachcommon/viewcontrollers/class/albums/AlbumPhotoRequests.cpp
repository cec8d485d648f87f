/*
 * Carries pictures from a picker to the server and removes single ones, for screens that show an
 * album. A screen opens the picker, turns its result into JPEG strings with one of the two
 * converters, and passes them to the upload. No state is kept between calls, and the caller's
 * callback runs after a successful reply alone, so it suits a reload.
 */
#include "src/common/teachcommon/viewcontrollers/class/albums/AlbumPhotoRequests.h"

#include "platform/ui/overlays/ProgressHUD.h"
#include "src/common/help/CreationUIItemHelper.h"
#include "src/common/help/UIImageFixOrientation.h"
#include "src/common/net/netApi.h"

namespace AlbumPhotoRequests {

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
        // An image entry whose picture is null is left out too, so the result can be shorter than
        // the pick: three entries with one null give two JPEGs.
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
    // Returns silently, without an overlay or the callback, so a caller must not wait for
    // `uploaded` after an empty pick.
    if (albumId.empty() || jpegs.empty()) return;
    const core::Value form = core::Value::dictionary({{"type", kUploadType}, {"contentid", albumId}});
    netApi::updateImagesWith(form, jpegs, {}, [uploaded](std::shared_ptr<ZPResponse> response) {
        if (!ZPResponse::succeeded(response)) {
            ui::ProgressHUD::showErrorWithStatus(ZPResponse::messageOr(response, "图片上传失败"));
            return;
        }
        ui::ProgressHUD::showSuccessWithStatus("图片上传成功", 1);
        // The callback is optional; calling an empty std::function would throw.
        if (uploaded) uploaded();
    });
}

void deletePhoto(const core::Value& photo, std::function<void()> deleted) {
    if (isEmptyString(photo["id"])) return;
    // From here both branches of the reply must replace or dismiss this overlay, or it would stay
    // up.
    ui::ProgressHUD::show();
    netApi::publicRequestWithValue(
        core::Value::dictionary({{"contid", photo["id"]}}), "deletealbumcont", 0,
        [deleted](std::shared_ptr<ZPResponse> response) {
            if (!ZPResponse::succeeded(response)) {
                ui::ProgressHUD::dismissWithError(ZPResponse::messageOr(response, "删除图片"));
                return;
            }
            ui::ProgressHUD::showSuccessWithStatus("删除图片成功", 1);
            if (deleted) deleted();
        });
}

}  // namespace AlbumPhotoRequests
