#pragma once

#include "platform/ui/base/DelegateLifetime.h"
#include "platform/ui/browsing/PhotoBrowserPhoto.h"

namespace ui {

class PhotoBrowser;

// The photos a browser shows; a null photo shows as an empty page.
class PhotoBrowserDataSource : public virtual DelegateLifetime {
  public:
    virtual long numberOfPhotosInPhotoBrowser(PhotoBrowser&) = 0;
    virtual PhotoBrowserPhotoPtr photoAtIndex(PhotoBrowser&, long index) = 0;
};

}  // namespace ui
