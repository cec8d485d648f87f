#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Value.h"
#include "platform/ui/base/DelegateLifetime.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/lists/table/TableView.h"
#include "platform/ui/lists/table/TableViewDataSource.h"
#include "platform/ui/lists/table/TableViewDelegate.h"

namespace ui {
class Button;
class IndexedCollation;
}  // namespace ui

class EMChooseViewController;

// Both operations are optional: the defaults say they are not implemented.
class EMChooseViewDelegate : public virtual ui::DelegateLifetime {
  public:
    // The records to choose from; nullopt when not implemented.
    virtual std::optional<std::vector<core::Value>> viewControllerLoadDataSource(EMChooseViewController&) {
        return std::nullopt;
    }
    // The records chosen, in the order they were chosen; false when not implemented.
    virtual bool viewControllerDidFinishSelectedSources(EMChooseViewController&,
                                                        const std::vector<core::Value>&) {
        return false;
    }
};

// Records grouped under the alphabetical sections of the index collation (Chinese names by the
// pinyin of their first character), with the section index at the right edge; the user picks
// one or several and the delegate receives the choice when it is finished.
class EMChooseViewController : public ui::ViewController,
                               public ui::TableViewDataSource,
                               public ui::TableViewDelegate {
  public:
    EMChooseViewController();
    std::string className() const override { return "EMChooseViewController"; }

    EMChooseViewDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(EMChooseViewDelegate* delegate) { delegate_.reset(delegate); }

    ui::TableView& tableView();
    std::vector<std::vector<core::Value>>& dataSource() { return dataSource_; }
    std::vector<std::string>& sectionTitles() { return sectionTitles_; }
    std::vector<ui::IndexPath>& selectedIndexPaths() { return selectedIndexPaths_; }
    const ui::IndexedCollation* indexCollation() const { return indexCollation_; }
    ui::Button* rightButton() const { return rightButton_.get(); }

    bool mulChoice = false;  // kept for callers
    bool defaultEditing = false;
    bool showAllIndex = false;

    std::function<std::string(const core::Value&)> objectComparisonStringBlock;
    // True when the first record goes before the second.
    std::function<bool(const core::Value&, const core::Value&)> comparisonObjectSelector;
    std::function<void(EMChooseViewController&)> viewDidLoadBlock;
    std::function<void()> loadDataSourceBlock;  // kept for callers
    std::function<ui::TableViewCellPtr(ui::TableView&, const ui::IndexPath&)> cellForRowAtIndexPath;
    std::function<double(const core::Value&)> heightForRowAtIndexPathCompletion;
    std::function<void(const core::Value&)> didSelectRowAtIndexPathCompletion;

    void viewDidLoad() override;

    // The records of the list in sections of the collation.
    std::vector<std::vector<core::Value>> sortRecords(const std::vector<core::Value>& records);
    void loadDataSource();
    // The right button without defaultEditing: choosing starts, or ends and finishes.
    void chooseAction();
    // Hands the choice to the delegate and leaves the screen.
    void doneAction();
    // -1 for an empty text, else the collation's section of the text.
    long sectionForString(const std::string& text) const;

    // ui::TableViewDataSource
    long numberOfSections(ui::TableView&) override;
    long numberOfRowsInSection(ui::TableView&, long section) override;
    ui::TableViewCellPtr cellForRow(ui::TableView&, const ui::IndexPath&) override;
    bool canEditRow(ui::TableView&, const ui::IndexPath&) override { return true; }
    std::vector<std::string> sectionIndexTitles(ui::TableView&) override;
    long sectionForSectionIndexTitle(ui::TableView&, const std::string& title, long index) override;
    // ui::TableViewDelegate
    std::optional<double> heightForRow(ui::TableView&, const ui::IndexPath&) override;
    std::optional<double> heightForHeaderInSection(ui::TableView&, long section) override;
    ui::ViewPtr viewForHeaderInSection(ui::TableView&, long section) override;
    void didSelectRow(ui::TableView&, const ui::IndexPath&) override;
    void didDeselectRow(ui::TableView&, const ui::IndexPath&) override;

  private:
    const core::Value* record(const ui::IndexPath& path) const;
    bool sectionHasRecords(long section) const;
    // The sections that show in the index: all, or those with records.
    std::vector<long> indexedSections() const;

    ui::WeakDelegate<EMChooseViewDelegate> delegate_;
    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<ui::Button> rightButton_;
    std::vector<std::vector<core::Value>> dataSource_;
    std::vector<std::string> sectionTitles_;
    std::vector<ui::IndexPath> selectedIndexPaths_;
    const ui::IndexedCollation* indexCollation_ = nullptr;
};
