#pragma once

#include <memory>

#include "platform/core/Value.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/lists/table/TableView.h"
#include "src/common/views/listViewDelegate.h"

// A dimmed drop-down list over a host view: the rows hang from the host's top edge (45 points
// each, at most the host's height), the backdrop shows below. Choosing a row tells the delegate
// the list's kind and the row, then the list goes; a tap on the backdrop just closes it.
// Rows are dictionaries with "name" and "imagepath": for kind 0 the name of an app image, for
// the other kinds a picture's address.
class listView : public ui::View, public ui::TableViewDataSource, public ui::TableViewDelegate {
  public:
    static constexpr double kRowHeight = 45;
    static constexpr const char* kCellIdentifier = "discoverhuoDongTableViewCell";

    std::string className() const override { return "listView"; }

    // The host view the list covers, held weakly; set before showing.
    void setSuperView(const ui::ViewPtr& host) { superView_ = host; }
    ui::ViewPtr superView() const { return superView_.lock(); }
    listViewDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(listViewDelegate* delegate) { delegate_.reset(delegate); }

    void showType(long type, const core::Value& rows);
    // Closes the list.
    void touched();

    ui::TableView* table() const { return viewTable_.get(); }
    ui::ImageView* backdrop() const { return viewbg_.get(); }

    long numberOfRowsInSection(ui::TableView&, long section) override;
    ui::TableViewCellPtr cellForRow(ui::TableView&, const ui::IndexPath&) override;
    std::optional<double> heightForRow(ui::TableView&, const ui::IndexPath&) override { return kRowHeight; }
    void didSelectRow(ui::TableView&, const ui::IndexPath&) override;

  private:
    std::weak_ptr<ui::View> superView_;
    ui::WeakDelegate<listViewDelegate> delegate_;
    long type_ = 0;
    core::Value arrayData_ = core::Value::array();
    std::shared_ptr<ui::ImageView> viewbg_;
    std::shared_ptr<ui::TableView> viewTable_;
};
