#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Value.h"
#include "platform/media/pickers/ImagePickerController.h"
#include "platform/media/pickers/PhotoPickerController.h"
#include "platform/ui/controllers/ViewController.h"

// The pictures of an album. Into it: picked ten at most from the photo library (or one from a
// camera), sent as JPEG at quality 0.1, all of one pick in one "upfilelist" of type "8" with the
// album's id as "contentid", no busy overlay showing while they go. Out of it: "deletealbumcont".
namespace AlbumPhotoRequests {

constexpr int kMaxPhotos = 10;
constexpr double kJpegQuality = 0.1;
// "type" of an album picture.
constexpr const char* kUploadType = "8";

// The multi-photo picker over the screen, pictures only; the delegate hears the choice.
void presentPicker(ui::ViewController& screen, media::PhotoPickerControllerDelegate* delegate);
// The photos picked, as JPEG data in the order picked; anything but a picture is left out.
std::vector<std::string> jpegsOf(const std::vector<media::PickedMedia>& picked);
// A camera's photo (as taken, not as edited), drawn upright first.
std::vector<std::string> jpegsOfCameraPhoto(const media::PickedMedia& picked);
// Sends the photos; on success "图片上传成功" for a second and `uploaded`, else the server's
// message or "图片上传失败". Nothing goes without an album or photos.
void send(const std::string& albumId, const std::vector<std::string>& jpegs, std::function<void()> uploaded);
// Deletes the photo of the row; on success "删除图片成功" for a second and `deleted`, else the
// server's message or "删除图片". A row without its id names no photo: nothing is sent.
void deletePhoto(const core::Value& photo, std::function<void()> deleted);

}  // namespace AlbumPhotoRequests
