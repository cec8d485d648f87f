#pragma once

#include "platform/core/Value.h"
#include "platform/ui/base/DelegateLifetime.h"

// What a cart row tells its list when an entry's selection or count changes.
class PRO_ShopCarTableViewCell : public virtual ui::DelegateLifetime {
  public:
    virtual void updateMoney(const core::Value& info) = 0;
};
