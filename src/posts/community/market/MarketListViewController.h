#pragma once

#include <memory>
#include <string>

#include "src/common/controllers/BasicViewController.h"

// What the market's list screens share: their table (grey, separators without insets, nothing
// below the last row) and its plain rows, 95 points high, each showing its element's text
// centred, orange while touched. A tap only deselects, unless the screen does more.
class MarketListViewController : public BasicViewController, public ui::TableViewDataSource {
  public:
    static constexpr const char* kCellIdentifier = "marketClassifyViewController";
    static constexpr double kRowHeight = 95;

    // The copied forum-list request; its forums become the rows.
    void getdata() override;

    long numberOfRowsInSection(ui::TableView&, long) override;
    ui::TableViewCellPtr cellForRow(ui::TableView& table, const ui::IndexPath& path) override;
    std::optional<double> heightForRow(ui::TableView&, const ui::IndexPath&) override { return kRowHeight; }
    void didSelectRow(ui::TableView& table, const ui::IndexPath& path) override;

    // Null on the screens without a table.
    ui::TableView* table() const { return _viewTable.get(); }
    const core::Value& rows() const { return _arrayData; }

  protected:
    // The table in the screen's view with those bounds.
    void makeTable(ui::Rect frame);
    // After the deselection of a tapped row.
    virtual void rowChosen(const ui::IndexPath&) {}
};
