#pragma once

#include <string>

namespace sample {

// One file part of a multipart request.
struct UploadedPart {
    std::string field;     // "imageFile", "videoFile"
    std::string fileName;  // "image_0.png", "video_1"
    std::string contentType;
    std::string bytes;
};

}  // namespace sample
