#pragma once

#include "platform/core/Value.h"
#include "platform/ui/controls/ImageView.h"

// Remote pictures for image views through the shared image loader.
class UIImageViewRemote {
  public:
    // The picture at the address, the placeholder (or nothing) until it arrives. A text that
    // is empty or not a valid URL loads nothing and leaves the placeholder.
    static void setImageWithString(ui::ImageView& view, const core::Value& text,
                                   const ui::ImagePtr& placeholder = nullptr);
};
