#pragma once

#include "platform/ui/base/DelegateLifetime.h"
#include "platform/ui/controls/ImageView.h"

class XHImageViewer;

// Told before the image viewer closes, with the photo it shows then.
class XHImageViewerDelegate : public virtual ui::DelegateLifetime {
  public:
    virtual void willDismissWithSelectedView(XHImageViewer& viewer, ui::ImageView& selected) = 0;
};
