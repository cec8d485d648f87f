/*
 * Holds one picture and answers load() from memory once the outcome is known, otherwise through
 * the shared image loader.
 */
#include "platform/ui/browsing/PhotoBrowserPhoto.h"

#include "platform/ui/browsing/ImageLoader.h"

namespace ui {

std::shared_ptr<PhotoBrowserPhoto> PhotoBrowserPhoto::withImage(ImagePtr image) {
    auto photo = std::make_shared<PhotoBrowserPhoto>();
    photo->image_ = std::move(image);
    // A missing image counts as failed from the start, which lets the page stop its spinner.
    photo->failed_ = !photo->image_;
    return photo;
}

std::shared_ptr<PhotoBrowserPhoto> PhotoBrowserPhoto::withURL(std::string url) {
    auto photo = std::make_shared<PhotoBrowserPhoto>();
    photo->url_ = std::move(url);
    return photo;
}

void PhotoBrowserPhoto::load(std::function<void(const ImagePtr&)> done) {
    if (image_ || failed_ || url_.empty()) {
        if (done) done(image_);
        return;
    }
    ImageLoader::shared().load(
        url_, [self = shared_from_this(), done = std::move(done)](const ImagePtr& image, const std::string&) {
            // Both fields are set before done runs, because the page reads failed() while it
            // handles the result.
            self->image_ = image;
            self->failed_ = !image;
            if (done) done(image);
        });
}

}  // namespace ui
