#pragma once

namespace media {

// The desktop's share sheet for a photo shown full screen, offered by every photo browser
// whose screen takes no report of its own: "保存到相册" puts the photo into the photo library
// (the pictures folder) and says whether it could. Installed once at start-up.
void installPhotoShareSheet();

}  // namespace media
