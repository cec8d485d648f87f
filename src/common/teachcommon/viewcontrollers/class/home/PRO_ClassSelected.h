#pragma once

#include "platform/ui/base/DelegateLifetime.h"

// Told the row chosen in a class chooser (classSelectView).
class PRO_ClassSelected : public virtual ui::DelegateLifetime {
  public:
    virtual void selectdAtIndex(long index) = 0;
};
