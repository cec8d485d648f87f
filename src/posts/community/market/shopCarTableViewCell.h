#pragma once

#include <string>

#include "platform/core/Value.h"
#include "platform/ui/lists/table/TableViewCell.h"
#include "src/posts/community/market/PRO_ShopCarTableViewCell.h"

// A goods entry of the cart with its selection and count; the cart has no entries yet.
class shopCarTableViewCell : public ui::TableViewCell {
  public:
    using ui::TableViewCell::TableViewCell;
    std::string className() const override { return "shopCarTableViewCell"; }

    // The entry as shown ("select", "count", ...), shared with the cart.
    core::Value info = core::Value::dictionary();

    void setData(const core::Value& data);
    // The entry is chosen for payment.
    void select();
    void countChanged(const core::Value& count);
    // Tells the cart.
    void update();

    void setDelegate(PRO_ShopCarTableViewCell* delegate) { delegate_.reset(delegate); }
    const core::Value& data() const { return _dicData; }

  private:
    core::Value _dicData = core::Value::dictionary();
    ui::WeakDelegate<PRO_ShopCarTableViewCell> delegate_;
};
