/*
 * Puts several tables next to each other in one scroller and passes their questions to a single
 * delegate, with each table's tag turned into a page number. setCount stores the delegate and
 * builds the tables; scrollToIndex then slides between them. The current index changes when a
 * slide ends, not when it starts.
 */
#include "src/common/views/segmentTableview.h"

#include "platform/core/Log.h"
#include "platform/ui/view/Animation.h"
#include "src/common/help/ViewFactories.h"

void segmentTableview::didCreate() {
    scroll_ = ui::View::create<ui::ScrollView>(bounds());
    addSubview(scroll_);
}

void segmentTableview::setCount(long count, PRO_SegmentTableview* delegate) {
    if (!delegate) {
        core::debugLog("segmentTableview: no delegate");
        return;
    }
    // Stored before the tables are made, so that their first questions already find a delegate.
    delegate_.reset(delegate);
    const double W = bounds().width(), H = bounds().height();
    // The tag ties a table to its page: with a width of 320, table 2 sits at x 640 with tag 275,
    // and pageOf turns 275 back into 2.
    for (long i = 0; i < count; ++i) {
        auto table = createTableView(scroll_.get(), ui::TableViewStyle::Plain, this, this,
                                     ui::Rect(W * double(i), 0, W, H));
        table->setBackgroundColor(bgColor);
        table->setTag(kFirstTableTag + i);
        tables_.push_back(table);
    }
    scroll_->setBackgroundColor(bgColor);
}

void segmentTableview::scrollToIndex(long page) {
    if (page == curentIndex_) return;
    auto scroll = scroll_;
    const double W = bounds().width();
    auto weak = weakSelf<segmentTableview>();
    ui::animate(
        kScrollSeconds,
        [scroll, W, page] {
            scroll->setContentOffset({W * double(page), 0});
        },
        [weak, page](bool) {
            auto self = weak.lock();
            if (!self) return;
            if (auto* d = self->delegate_.get()) d->tableViewWillShow(page);
            self->curentIndex_ = page;
        });
    // The reload is issued as the slide starts, so the page can fill while it moves into view;
    // tableViewWillShow follows at the end of the slide.
    if (page >= 0 && std::size_t(page) < tables_.size()) tables_[std::size_t(page)]->reloadData();
}

long segmentTableview::numberOfRowsInSection(ui::TableView& table, long section) {
    auto* d = delegate_.get();
    return d ? d->numberOfRowsInSection(pageOf(table), section) : 0;
}

ui::TableViewCellPtr segmentTableview::cellForRow(ui::TableView& table, const ui::IndexPath& path) {
    auto* d = delegate_.get();
    ui::TableViewCellPtr cell = d ? d->cellForRow(pageOf(table), path) : nullptr;
    // A table needs a cell for each row it asks about, so a blank one stands in when the delegate
    // is gone or answers null.
    return cell ? cell : ui::View::create<ui::TableViewCell>();
}

std::optional<double> segmentTableview::heightForRow(ui::TableView& table, const ui::IndexPath& path) {
    auto* d = delegate_.get();
    return d ? d->heightForRow(pageOf(table), path) : std::nullopt;
}

void segmentTableview::didSelectRow(ui::TableView& table, const ui::IndexPath& path) {
    table.deselectRow(path, true);
    if (auto* d = delegate_.get()) d->didSelectRow(pageOf(table), path);
}
