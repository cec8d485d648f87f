#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/base/DelegateLifetime.h"

namespace ui {

class SearchBar;
class TableView;
class TableViewDataSource;
class TableViewDelegate;
class ViewController;

// Shows search results in a table of their own over a screen while its search bar is in use:
// editing the bar makes it active (the results table covers the screen's view below the bar),
// each change of the text reloads the results, and setActive(false) takes the table away.
// The owner fills the results through the table's data source and delegate.
class SearchDisplayController : public virtual DelegateLifetime {
  public:
    SearchDisplayController(const SearchDisplayController&) = delete;
    SearchDisplayController& operator=(const SearchDisplayController&) = delete;

  public:
    SearchDisplayController(std::shared_ptr<SearchBar> searchBar, ViewController* contentsController);
    virtual ~SearchDisplayController();

    SearchBar& searchBar() const { return *searchBar_; }
    ViewController* searchContentsController() const { return contents_.lock().get(); }
    TableView& searchResultsTableView();

    void setSearchResultsDataSource(TableViewDataSource* dataSource);
    void setSearchResultsDelegate(TableViewDelegate* delegate);
    const std::string& searchResultsTitle() const { return resultsTitle_; }
    void setSearchResultsTitle(const std::string& title) { resultsTitle_ = title; }

    // Asked with the new text while active, before the results reload; false keeps them as
    // they are. Unset: always reload.
    std::function<bool(const std::string&)> shouldReloadTableForSearchString;

    bool isActive() const { return active_; }
    void setActive(bool active);

  private:
    void textDidChange();

    std::shared_ptr<SearchBar> searchBar_;
    std::weak_ptr<ViewController> contents_;
    std::shared_ptr<TableView> results_;
    std::string resultsTitle_;
    bool active_ = false;
};

}  // namespace ui
