#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/base/Image.h"
#include "platform/ui/controls/ImageView.h"

// The whole pictures of an image viewer's photos, for zooming: a photo shows its whole picture
// while its page is the one shown or next to it; further away it goes back to the picture it
// had, and a load still on its way is cancelled. So paging through any number of photos holds
// three whole pictures at most. Going away puts every photo back to its own picture.
class XHWholePictures {
  public:
    // The addresses by the photos' order; an empty one leaves its photo as it is.
    XHWholePictures(const std::vector<std::shared_ptr<ui::ImageView>>& photos, std::vector<std::string> urls);
    ~XHWholePictures();
    XHWholePictures(const XHWholePictures&) = delete;
    XHWholePictures& operator=(const XHWholePictures&) = delete;

    // The page shown now.
    void showPage(long page);
    // Photos whose whole picture is asked for or shown (tests).
    std::size_t wholeCount() const { return near_.size(); }

  private:
    struct Near {
        long ticket = 0;   // while the picture is on its way
        ui::ImagePtr own;  // what the photo showed before
        bool shown = false;
    };
    void bringNear(long index);
    void putBack(long index);

    std::vector<std::weak_ptr<ui::ImageView>> photos_;
    std::vector<std::string> urls_;
    std::map<long, Near> near_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
