#pragma once

#include "platform/ui/view/View.h"

// A plain view kept for the screens that once meant to add pictures with it.
class addImageView : public ui::View {
  public:
    using ui::View::View;
    std::string className() const override { return "addImageView"; }
};
