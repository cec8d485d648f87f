#pragma once

#include "platform/ui/base/DelegateLifetime.h"

// Told the 0-based index of the title tapped in a segment strip, once its underline has
// arrived under it.
class PRO_segmentViewDelegate : public virtual ui::DelegateLifetime {
  public:
    virtual void touchedIndex(long index) = 0;
};
