#pragma once

#include "platform/ui/base/DelegateLifetime.h"

// Told that the join form's three fields are filled and its "确 定" was pressed.
class PRO_joinCalssView : public virtual ui::DelegateLifetime {
  public:
    virtual void OKTouched() = 0;
};
