/*
 * Lays a dimming backdrop and a table of rows over a host view and reports the chosen row.
 * showType does the whole setup: it attaches the list to the host, replaces the backdrop and the
 * table, copies in the rows and sizes the table, so one list object can be shown again with
 * another kind. The table then reads its rows from arrayData_, and type_ decides where a row's
 * picture comes from. The host has to be set and still alive before showType is called.
 */
#include "src/common/views/listView.h"

#include <algorithm>

#include "platform/ui/base/Screen.h"
#include "src/common/help/CreationUIItemHelper.h"
#include "src/common/help/UIColorCommon.h"
#include "src/common/help/UIImageViewRemote.h"
#include "src/common/help/UIItemHelpers.h"
#include "src/common/help/ViewFactories.h"
#include "src/common/views/PictureCell.h"

void listView::showType(long type, const core::Value& rows) {
    auto host = superView_.lock();
    if (!host) return;
    host->addSubview(sharedSelf());
    setFrame(host->bounds());
    type_ = type;

    if (viewbg_) viewbg_->removeFromSuperview();
    viewbg_ = createImageView(this, "", bounds());
    viewbg_->setUserInteractionEnabled(true);
    viewbg_->setBackgroundColor(UIColorCommon::colorWithHexString("#000000", 0.5f));
    // The gesture belongs to a view that the list itself holds, so a strong reference here would
    // keep the list alive in a cycle.
    auto weak = weakSelf<listView>();
    addTapGesture(viewbg_.get(), [weak] {
        if (auto self = weak.lock()) self->touched();
    });

    arrayData_ = core::Value::array(rows.items());

    if (viewTable_) viewTable_->removeFromSuperview();
    viewTable_ = createTableView(this, ui::TableViewStyle::Plain, this, this,
                                 ui::Rect(0, 0, bounds().width(), bounds().height()));
    viewTable_->setBackgroundColor(UIColorCommon::colorWithHexString("#f8fafb"));
    createLineView(viewTable_.get(), ui::Rect(0, 1, ui::Screen::bounds().width(), 0.5));
    ui::Rect f = viewTable_->frame();
    // Three rows make the table 135 points high. Twenty rows would need 900, so on a 600-point
    // host it stops at 600 and the rest is reached by scrolling. No rows give height 0, which
    // leaves just the backdrop.
    f.size.height = std::min(float(kRowHeight * double(arrayData_.size())), float(host->bounds().height()));
    viewTable_->setFrame(f);
    viewTable_->reloadData();
}

void listView::touched() {
    removeFromSuperview();
}

long listView::numberOfRowsInSection(ui::TableView&, long) {
    return long(arrayData_.size());
}

ui::TableViewCellPtr listView::cellForRow(ui::TableView& table, const ui::IndexPath& path) {
    auto cell = PictureCell::reused(table, kCellIdentifier);
    if (!cell) {
        cell = ui::View::create<PictureCell>(ui::TableViewCellStyle::Subtitle, kCellIdentifier,
                                             ui::Rect(10, 10, 25, 25));
        cell->textLabel()->setNumberOfLines(1);
        cell->textLabel()->setTextColor(UIColorCommon::colorWithHexString("#333333"));
        cell->textLabel()->setFont(ui::Font::systemFont(16));
    }
    core::Value row = objectAtIndexSafe(arrayData_, std::size_t(path.row));
    cell->textLabel()->setText(" " + row["name"].description());
    cell->reservePictureRoom();
    if (type_ != 0) {
        cell->showPicture(row["imagepath"]);
    } else {
        // An app image: the row's own image shows it.
        cell->showPicture(core::Value());
        cell->imageView()->setImage(ui::Image::named(row["imagepath"].str()));
    }
    return cell;
}

void listView::didSelectRow(ui::TableView& table, const ui::IndexPath& path) {
    table.deselectRow(path, true);
    auto self = sharedSelf();  // the delegate may let go of the list
    // type_ goes along with the row so that one owner can serve several kinds of list with a
    // single method.
    if (auto* d = delegate_.get()) d->seletType(type_, path.row);
    removeFromSuperview();
}
