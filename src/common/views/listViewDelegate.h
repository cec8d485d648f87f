#pragma once

#include "platform/ui/base/DelegateLifetime.h"

// Told the list's kind and the chosen row. Optional: a delegate that does not override it is
// told nothing (the list closes all the same).
class listViewDelegate : public virtual ui::DelegateLifetime {
  public:
    virtual void seletType(long /*type*/, long /*index*/) {}
};
