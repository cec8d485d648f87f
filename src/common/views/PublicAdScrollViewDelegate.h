#pragma once

#include "platform/core/Value.h"
#include "platform/ui/base/DelegateLifetime.h"

class PublicAdScrollView;

// The host screen of an advert carousel: told of a tap with the tapped advert's dictionary.
class PublicAdScrollViewDelegate : public virtual ui::DelegateLifetime {
  public:
    virtual void publicAdScrollView(PublicAdScrollView& view, const core::Value& ad) = 0;
};
