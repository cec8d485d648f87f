#include "src/chat/chooser/EMSearchDisplayController.h"

#include "platform/core/Strings.h"
#include "src/chat/contacts/BaseTableViewCell.h"

namespace {
constexpr double kRowHeight = 50;
}

EMSearchDisplayController::EMSearchDisplayController(std::shared_ptr<ui::SearchBar> searchBar,
                                                     ui::ViewController* contentsController)
    : ui::SearchDisplayController(std::move(searchBar), contentsController) {
    setSearchResultsDataSource(this);
    setSearchResultsDelegate(this);
    setSearchResultsTitle(core::localized("searchResults"));
}

long EMSearchDisplayController::numberOfRowsInSection(ui::TableView&, long) {
    return static_cast<long>(resultsSource.size());
}

ui::TableViewCellPtr EMSearchDisplayController::cellForRow(ui::TableView& table, const ui::IndexPath& path) {
    if (cellForRowAtIndexPathCompletion) return cellForRowAtIndexPathCompletion(table, path);
    if (auto cell = table.dequeueReusableCell("ContactListCell")) return cell;
    return ui::View::create<BaseTableViewCell>(ui::TableViewCellStyle::Default, "ContactListCell");
}

bool EMSearchDisplayController::canEditRow(ui::TableView& table, const ui::IndexPath& path) {
    return canEditRowAtIndexPath ? canEditRowAtIndexPath(table, path) : false;
}

std::optional<double> EMSearchDisplayController::heightForRow(ui::TableView& table,
                                                              const ui::IndexPath& path) {
    return heightForRowAtIndexPathCompletion ? heightForRowAtIndexPathCompletion(table, path) : kRowHeight;
}

void EMSearchDisplayController::didSelectRow(ui::TableView& table, const ui::IndexPath& path) {
    if (didSelectRowAtIndexPathCompletion) didSelectRowAtIndexPathCompletion(table, path);
}

void EMSearchDisplayController::didDeselectRow(ui::TableView& table, const ui::IndexPath& path) {
    if (didDeselectRowAtIndexPathCompletion) didDeselectRowAtIndexPathCompletion(table, path);
}
