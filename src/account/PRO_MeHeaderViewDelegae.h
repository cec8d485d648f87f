#pragma once

#include "platform/ui/base/DelegateLifetime.h"

// Told that the user tapped the profile header (the me tab, the profile editor).
class PRO_MeHeaderViewDelegae : public virtual ui::DelegateLifetime {
  public:
    virtual void headerTouched() = 0;
};
