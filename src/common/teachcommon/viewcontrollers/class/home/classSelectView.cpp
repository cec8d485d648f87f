/*
 * Shows a list of names in a table that fills the view and reports the row tapped. The table takes
 * its frame from the bounds at creation, so a view sized later needs reLoadData() after its frame
 * is set. Rows read the names, the width and the row height when they are shown, so a change to
 * these appears only after a reload.
 */
#include "src/common/teachcommon/viewcontrollers/class/home/classSelectView.h"

#include "platform/core/NotificationCenter.h"
#include "src/common/help/UIItemHelpers.h"
#include "src/common/help/ViewFactories.h"

void classSelectView::didCreate() {
    ui::View::didCreate();
    setBackgroundColor(ui::Color::white());
    viewTable_ = createTableView(this, ui::TableViewStyle::Plain, this, this, bounds());
    // Zero insets here and again on each cell in willDisplayCell let the separators run the full
    // width.
    viewTable_->setSeparatorInset({});
    viewTable_->setLayoutMargins({});
}

void classSelectView::setData(const std::vector<std::string>& names) {
    if (!names.empty()) arrayData_ = names;
    viewTable_->reloadData();
}

void classSelectView::reLoadData() {
    viewTable_->setFrame(bounds());
    viewTable_->reloadData();
}

classSelectCell::classSelectCell(const std::string& identifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, identifier) {}

void classSelectCell::didCreate() {
    ui::TableViewCell::didCreate();
    name_ = createLabel(contentView(), "", ui::Color::black(), systemFont(13), ui::TextAlignment::Center,
                        ui::Rect());
}

ui::TableViewCellPtr classSelectView::cellForRow(ui::TableView& table, const ui::IndexPath& path) {
    auto cell = std::dynamic_pointer_cast<classSelectCell>(table.dequeueReusableCell(kCellIdentifier));
    if (!cell) cell = ui::View::create<classSelectCell>(kCellIdentifier);
    // Set on each use, not at creation: the label starts with an empty frame, and the view's width
    // or the row height may have changed since a reused cell was last shown.
    cell->name().setFrame(ui::Rect(0, 0, bounds().width(), cellHeight_));
    cell->name().setText(arrayData_.at(static_cast<std::size_t>(path.row)));
    return cell;
}

void classSelectView::willDisplayCell(ui::TableView&, ui::TableViewCell& cell, const ui::IndexPath&) {
    cell.setSeparatorInset({});
    cell.setLayoutMargins({});
}

void classSelectView::didSelectRow(ui::TableView& table, const ui::IndexPath& path) {
    table.deselectRow(path, true);
    // The cover goes with this list: keep it until the end of the tap.
    auto keep = sharedSelf();
    // The delegate hears the row before the cover is told to close, so it acts while the chooser
    // is still up.
    if (auto* d = delegate()) d->selectdAtIndex(path.row);
    core::NotificationCenter::defaultCenter().post("hideCoverView");
}
