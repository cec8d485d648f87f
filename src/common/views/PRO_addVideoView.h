#pragma once

#include "platform/ui/base/DelegateLifetime.h"

// The owner of a movie box.
class PRO_addVideoView : public virtual ui::DelegateLifetime {
  public:
    // The add button was tapped; the owner offers its pickers.
    virtual void addVieo() = 0;
    // A movie was taken in and its thumbnail is shown; its conversion starts next.
    virtual void videoHasLoad() = 0;
};
