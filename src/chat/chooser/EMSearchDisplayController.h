#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Value.h"
#include "platform/ui/controllers/SearchDisplayController.h"
#include "platform/ui/lists/table/TableView.h"
#include "platform/ui/lists/table/TableViewDataSource.h"
#include "platform/ui/lists/table/TableViewDelegate.h"

// Search results in one section whose rows, heights, editing and taps come from callbacks the
// owner sets; rows of the contacts' kind where no cell callback is set.
class EMSearchDisplayController : public ui::SearchDisplayController,
                                  public ui::TableViewDataSource,
                                  public ui::TableViewDelegate {
  public:
    EMSearchDisplayController(std::shared_ptr<ui::SearchBar> searchBar,
                              ui::ViewController* contentsController);

    std::vector<core::Value> resultsSource;
    ui::TableViewCellEditingStyle editingStyle = ui::TableViewCellEditingStyle::Delete;

    using PathCallback = std::function<void(ui::TableView&, const ui::IndexPath&)>;
    std::function<ui::TableViewCellPtr(ui::TableView&, const ui::IndexPath&)> cellForRowAtIndexPathCompletion;
    std::function<bool(ui::TableView&, const ui::IndexPath&)> canEditRowAtIndexPath;
    std::function<double(ui::TableView&, const ui::IndexPath&)> heightForRowAtIndexPathCompletion;
    PathCallback didSelectRowAtIndexPathCompletion;
    PathCallback didDeselectRowAtIndexPathCompletion;

    // ui::TableViewDataSource
    long numberOfRowsInSection(ui::TableView&, long section) override;
    ui::TableViewCellPtr cellForRow(ui::TableView&, const ui::IndexPath&) override;
    bool canEditRow(ui::TableView&, const ui::IndexPath&) override;
    // ui::TableViewDelegate
    std::optional<ui::TableViewCellEditingStyle> editingStyleForRow(ui::TableView&,
                                                                    const ui::IndexPath&) override {
        return editingStyle;
    }
    std::optional<double> heightForRow(ui::TableView&, const ui::IndexPath&) override;
    void didSelectRow(ui::TableView&, const ui::IndexPath&) override;
    void didDeselectRow(ui::TableView&, const ui::IndexPath&) override;
};
