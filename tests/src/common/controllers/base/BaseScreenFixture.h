#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/controllers/NavigationController.h"
#include "src/common/controllers/BasicViewController.h"
#include "tests/src/common/controllers/ScreenFixture.h"

// A screen of the kind the app's lists are: a table of rows in _arrayData, loaded page by page
// from the operation "pagedlist".
class PagedListScreen : public BasicViewController, public ui::TableViewDataSource {
  public:
    std::string className() const override { return "PagedListScreen"; }
    void viewDidLoad() override;
    void getdata() override;
    void hadLogin() override { ++logins; }

    long numberOfRowsInSection(ui::TableView&, long) override { return static_cast<long>(_arrayData.size()); }
    ui::TableViewCellPtr cellForRow(ui::TableView& table, const ui::IndexPath& path) override;

    core::Value& rows() { return _arrayData; }
    std::int64_t page() const { return _nStartPage; }
    ui::TableView& table() { return *_viewTable; }
    ui::Button& rightButton() { return *_btnRight; }
    ui::Button& backButton() { return *_btnLeft; }

    int replies = 0;
    int logins = 0;
};

// The shared screen fixture (without a chat service) with a navigation stack rooted at a list
// screen in its window.
class BaseScreenFixture : public ScreenFixture {
  protected:
    BaseScreenFixture() : ScreenFixture(Chat::None) {}
    void SetUp() override;

    static void logIn();

    // Starts a pull-down or a pull-up as a finger would and waits for its reply (when a
    // request goes out).
    void pullDown();
    void pullUp();
    void waitForReplies(int count);
    // A reply page of n rows {"id": "<first + i>"}.
    static std::string page(int n, int first = 0);
    // The form value "startpage" of each list request so far.
    std::vector<std::string> requestedPages() const;

    std::shared_ptr<PagedListScreen> screen;
    std::shared_ptr<ui::NavigationController> nav;
};
