#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/NotificationCenter.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/lists/ElasticRefreshView.h"
#include "platform/ui/lists/table/TableView.h"
#include "src/chat/contacts/Buddy.h"

// Page "联系人" of the messages tab: the members of the current class (the application
// delegate's classID) with avatar and name, in the server's order; a tap opens a one-to-one
// conversation. It loads when made, when shown empty and whenever the class is set; an answer
// for a class that is no longer the current one is dropped. Main thread only.
class contactListView : public ui::View,
                        public ui::TableViewDataSource,
                        public ui::TableViewDelegate,
                        public ui::ElasticRefreshDelegate {
  public:
    static constexpr const char* kCellIdentifier = "contactListView";
    static constexpr double kRowHeight = 62;

    explicit contactListView(ui::Rect frame = {});
    std::string className() const override { return "contactListView"; }

    void setNavigationController(ui::NavigationController* navigation);
    // Loads when there are no rows; redraws in every case.
    void viewWillShow();
    void reloadDataSource();

    ui::TableView& tableView() const { return *tableView_; }
    ui::ElasticRefreshView& slimeView() const { return *slimeView_; }
    const std::vector<Buddy>& dataSource() const { return dataSource_; }

    // The members in the sections of the index collation, by the first letter of the pinyin of
    // their names, each section in the order of that letter; nothing on the page uses it.
    std::vector<std::vector<Buddy>> sortDataArray(const std::vector<Buddy>& members);
    const std::vector<std::string>& sectionTitles() const { return sectionTitles_; }

    long numberOfRowsInSection(ui::TableView&, long) override;
    ui::TableViewCellPtr cellForRow(ui::TableView& table, const ui::IndexPath& path) override;
    std::optional<double> heightForRow(ui::TableView&, const ui::IndexPath&) override { return kRowHeight; }
    void didSelectRow(ui::TableView& table, const ui::IndexPath& path) override;
    void scrollViewDidScroll(ui::ScrollView&) override;
    void scrollViewDidEndDragging(ui::ScrollView&, bool) override;
    void elasticRefreshStartRefresh(ui::ElasticRefreshView& view) override;

  protected:
    void didCreate() override;

  private:
    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<ui::ElasticRefreshView> slimeView_;
    std::vector<Buddy> dataSource_;
    std::vector<std::string> sectionTitles_;
    std::weak_ptr<ui::NavigationController> navigationController_;
    core::Observation classObservation_;
};
