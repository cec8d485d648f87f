#pragma once

#include <string>

#include "platform/ui/base/DelegateLifetime.h"

// The owner of the range rows: told after a row's choice changed.
class PRO_selectAreaTableViewCell : public virtual ui::DelegateLifetime {
  public:
    virtual void hadSelectWithID(const std::string& id) = 0;
};
