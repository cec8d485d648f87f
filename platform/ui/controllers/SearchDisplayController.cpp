/*
 * Ties a search bar to a results table laid over a screen. Beginning to edit calls
 * setActive(true), which places the table below the bar and loads it. While active_ is set, text
 * changes go through textDidChange, where the owner's hook can hold back the reload. No callback
 * here ends the search: that takes a call to setActive(false).
 */
#include "platform/ui/controllers/SearchDisplayController.h"

#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/controls/SearchBar.h"
#include "platform/ui/controls/TextField.h"
#include "platform/ui/lists/table/TableView.h"

namespace ui {

SearchDisplayController::SearchDisplayController(std::shared_ptr<SearchBar> searchBar,
                                                 ViewController* contentsController)
    : searchBar_(std::move(searchBar)),
      contents_(contentsController ? contentsController->weakSelf<ViewController>()
                                   : std::weak_ptr<ViewController>()),
      results_(View::create<TableView>()) {
    results_->setBackgroundColor(Color::white());
    results_->setTableFooterView(View::create<View>());
    // The bar outlives neither of us: its callbacks end with this controller's token.
    std::weak_ptr<void> alive = delegateLifetime();
    searchBar_->setDidBeginEditing([this, alive] {
        if (!alive.expired()) setActive(true);
    });
    searchBar_->setTextDidChange([this, alive](const std::string&) {
        if (!alive.expired()) textDidChange();
    });
}

SearchDisplayController::~SearchDisplayController() {
    searchBar_->setDidBeginEditing({});
    searchBar_->setTextDidChange({});
    results_->removeFromSuperview();
}

TableView& SearchDisplayController::searchResultsTableView() {
    return *results_;
}

void SearchDisplayController::setSearchResultsDataSource(TableViewDataSource* dataSource) {
    results_->setDataSource(dataSource);
}

void SearchDisplayController::setSearchResultsDelegate(TableViewDelegate* delegate) {
    results_->setDelegate(delegate);
}

void SearchDisplayController::setActive(bool active) {
    if (active == active_) return;
    // Set before the work below, so a text change reported while the field gives up focus is
    // ignored by textDidChange.
    active_ = active;
    if (!active) {
        results_->removeFromSuperview();
        searchBar_->textField().resignFirstResponder();
        return;
    }
    auto contents = contents_.lock();
    if (!contents) return;
    // The results cover the screen below the bar, which stays usable above them.
    const ViewPtr host = contents->view();
    // The bar may sit in another view, so its frame is converted to the host's coordinates. With
    // its bottom at 108 in a host 568 high the table gets 460; a bar without a superview, or one
    // wholly above the host, leaves top at 0.
    const Rect bar = searchBar_->superview()
                         ? searchBar_->superview()->convertRect(searchBar_->frame(), host.get())
                         : Rect();
    const Rect b = host->bounds();
    const double top = bar.maxY() > 0 ? bar.maxY() : 0;
    results_->setFrame(Rect(0, top, b.width(), b.height() - top));
    host->addSubview(results_);
    results_->reloadData();
}

void SearchDisplayController::textDidChange() {
    if (!active_) return;
    if (shouldReloadTableForSearchString && !shouldReloadTableForSearchString(searchBar_->text())) return;
    results_->reloadData();
}

}  // namespace ui
