#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/base/Image.h"

namespace ui {

// One picture of the photo browser: an image at hand, or an address (a file URL, a path or a
// web address) loaded through the image loader when its page shows.
class PhotoBrowserPhoto : public std::enable_shared_from_this<PhotoBrowserPhoto> {
  public:
    static std::shared_ptr<PhotoBrowserPhoto> withImage(ImagePtr image);
    static std::shared_ptr<PhotoBrowserPhoto> withURL(std::string url);

    const ImagePtr& image() const { return image_; }
    const std::string& url() const { return url_; }
    const std::string& caption() const { return caption_; }
    void setCaption(std::string caption) { caption_ = std::move(caption); }
    bool failed() const { return failed_; }

    // Delivers the picture (at once when it is at hand), or null when it cannot be had.
    void load(std::function<void(const ImagePtr&)> done);

  private:
    ImagePtr image_;
    std::string url_;
    std::string caption_;
    bool failed_ = false;
};

using PhotoBrowserPhotoPtr = std::shared_ptr<PhotoBrowserPhoto>;

}  // namespace ui
