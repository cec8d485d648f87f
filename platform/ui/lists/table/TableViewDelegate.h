#pragma once

#include <optional>
#include <string>

#include "platform/ui/base/IndexPath.h"
#include "platform/ui/lists/ScrollView.h"
#include "platform/ui/lists/table/TableViewCell.h"

namespace ui {

class TableView;

// The table's delegate (also its scroll view's). Answers that are optional return nullopt or
// null by default, which leaves the table's own setting in force.
class TableViewDelegate : public ScrollViewDelegate {
  public:
    // Heights; nullopt: the table's rowHeight, sectionHeaderHeight, sectionFooterHeight.
    virtual std::optional<double> heightForRow(TableView&, const IndexPath&) { return std::nullopt; }
    virtual std::optional<double> heightForHeaderInSection(TableView&, long /*section*/) {
        return std::nullopt;
    }
    virtual std::optional<double> heightForFooterInSection(TableView&, long /*section*/) {
        return std::nullopt;
    }
    // Views of the section headers and footers; null: the title's standard view, if any.
    virtual ViewPtr viewForHeaderInSection(TableView&, long /*section*/) { return nullptr; }
    virtual ViewPtr viewForFooterInSection(TableView&, long /*section*/) { return nullptr; }

    virtual void willDisplayCell(TableView&, TableViewCell&, const IndexPath&) {}
    virtual void didEndDisplayingCell(TableView&, TableViewCell&, const IndexPath&) {}

    virtual bool shouldHighlightRow(TableView&, const IndexPath&) { return true; }
    virtual void didSelectRow(TableView&, const IndexPath&) {}
    virtual void didDeselectRow(TableView&, const IndexPath&) {}
    virtual void accessoryButtonTapped(TableView&, const IndexPath&) {}

    // nullopt: Delete (for rows the data source lets edit).
    virtual std::optional<TableViewCellEditingStyle> editingStyleForRow(TableView&, const IndexPath&) {
        return std::nullopt;
    }
    // nullopt: "删除".
    virtual std::optional<std::string> titleForDeleteConfirmationButton(TableView&, const IndexPath&) {
        return std::nullopt;
    }
};

}  // namespace ui
