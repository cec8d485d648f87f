#pragma once

#include "platform/ui/base/DelegateLifetime.h"
#include "platform/ui/base/Geometry.h"
#include "platform/ui/base/Image.h"

class MyImageScrollView;

// What a remote image view reports. Every method is optional.
class MyImageScrollViewDelegate : public virtual ui::DelegateLifetime {
  public:
    // A touch ended on the view (the point in its coordinates).
    virtual void singleTouch(MyImageScrollView&, ui::Point) {}
    // The picture is available (and shown, unless the view is invisible).
    virtual void didFinishDownload(MyImageScrollView&, const ui::ImagePtr&) {}
    // No picture could be had.
    virtual void didFailWithError(MyImageScrollView&) {}
};
