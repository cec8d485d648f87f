#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/ui/base/IndexPath.h"
#include "platform/ui/lists/ScrollView.h"
#include "platform/ui/lists/table/TableViewCell.h"

namespace ui {

class TableView;

// What a table shows. Only the row count and the cells are required; the rest answers "not
// implemented" by default (no titles, no index).
class TableViewDataSource : public virtual DelegateLifetime {
  public:
    virtual long numberOfSections(TableView&) { return 1; }
    virtual long numberOfRowsInSection(TableView&, long section) = 0;
    // Asked only for rows that come into view; usually a dequeued cell, filled.
    virtual TableViewCellPtr cellForRow(TableView&, const IndexPath&) = 0;

    virtual std::optional<std::string> titleForHeaderInSection(TableView&, long /*section*/) {
        return std::nullopt;
    }
    virtual std::optional<std::string> titleForFooterInSection(TableView&, long /*section*/) {
        return std::nullopt;
    }

    // Rows can be swiped for deletion or edited only where this answers true; the default is
    // false (a data source that commits edits says so here).
    virtual bool canEditRow(TableView&, const IndexPath&) { return false; }
    virtual void commitEditingStyle(TableView&, TableViewCellEditingStyle, const IndexPath&) {}

    // The index strip at the right edge: its titles, and the section a title stands for.
    virtual std::vector<std::string> sectionIndexTitles(TableView&) { return {}; }
    virtual long sectionForSectionIndexTitle(TableView&, const std::string& /*title*/, long index) {
        return index;
    }
};

}  // namespace ui
