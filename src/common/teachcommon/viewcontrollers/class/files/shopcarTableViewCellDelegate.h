#pragma once

#include "platform/ui/base/DelegateLifetime.h"

// Told when a row's tick changed.
class shopcarTableViewCellDelegate : public virtual ui::DelegateLifetime {
  public:
    virtual void update() {}
};
