#pragma once

#include "platform/ui/base/DelegateLifetime.h"

// The owner of a picked-image strip: it runs the pickers and restacks what lies below the strip.
class PRO_SelectImageView : public virtual ui::DelegateLifetime {
  public:
    // The add button was tapped.
    virtual void addImage() = 0;
    // The strip has laid itself out again; its new height.
    virtual void heightChanged(double height) = 0;
};

// The strip that holds a grid: told when the grid's height has changed.
class PRO_retImageFrame : public virtual ui::DelegateLifetime {
  public:
    virtual void resetImageFrame() = 0;
};
