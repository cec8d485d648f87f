#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/controls/Label.h"
#include "platform/ui/lists/table/TableView.h"
#include "platform/ui/lists/table/TableViewCell.h"
#include "src/common/teachcommon/viewcontrollers/class/home/PRO_ClassSelected.h"

// A row of the list: the name, centred.
class classSelectCell : public ui::TableViewCell {
  public:
    explicit classSelectCell(const std::string& identifier);
    std::string className() const override { return "classSelectCell"; }
    ui::Label& name() const { return *name_; }

  protected:
    void didCreate() override;

  private:
    std::shared_ptr<ui::Label> name_;
};

// A small white list of names shown in the window over a clear cover (the album screens'
// menus, the class tab's class choice). A tap on a name tells the delegate its row, then posts
// "hideCoverView", which closes the cover with the list.
//
//   auto chooser = ui::View::create<classSelectView>(ui::Rect());
//   chooser->setCellHeight(50);
//   chooser->setDelegate(this);
//   chooser->setData({"上传照片", "编辑照片"});
//   chooser->setFrame(...);
//   UIWindowShowCoverView::showViewInWindow(*window, chooser, ui::Color::clear());
//   chooser->reLoadData();
class classSelectView : public ui::View, public ui::TableViewDataSource, public ui::TableViewDelegate {
  public:
    static constexpr const char* kCellIdentifier = "classTableViewCell";

    using ui::View::View;
    std::string className() const override { return "classSelectView"; }

    // An empty list keeps the names shown before.
    void setData(const std::vector<std::string>& names);
    const std::vector<std::string>& getData() const { return arrayData_; }
    // Lays the list over the view's bounds again and reloads it (for a chooser sized after its
    // creation).
    void reLoadData();

    PRO_ClassSelected* delegate() const { return delegate_.get(); }
    void setDelegate(PRO_ClassSelected* delegate) { delegate_.reset(delegate); }
    double cellHeight() const { return cellHeight_; }
    void setCellHeight(double height) { cellHeight_ = height; }

    ui::TableView& table() const { return *viewTable_; }

    long numberOfRowsInSection(ui::TableView&, long) override { return static_cast<long>(arrayData_.size()); }
    ui::TableViewCellPtr cellForRow(ui::TableView& table, const ui::IndexPath& path) override;
    std::optional<double> heightForRow(ui::TableView&, const ui::IndexPath&) override { return cellHeight_; }
    void willDisplayCell(ui::TableView&, ui::TableViewCell& cell, const ui::IndexPath&) override;
    void didSelectRow(ui::TableView& table, const ui::IndexPath& path) override;

  protected:
    void didCreate() override;

  private:
    double cellHeight_ = 50;
    std::vector<std::string> arrayData_;
    std::shared_ptr<ui::TableView> viewTable_;
    ui::WeakDelegate<PRO_ClassSelected> delegate_;
};
