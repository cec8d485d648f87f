/*
 * Supplies the table, the plain text rows and the loading that the market's list screens inherit.
 * A subclass that wants a table calls makeTable from its viewDidLoad; the rows then come from
 * _arrayData, filled by getdata or by the subclass itself. A tap is deselected here and handed on
 * to rowChosen.
 */
#include "src/posts/community/market/MarketListViewController.h"

#include "src/common/help/UIItemHelpers.h"
#include "src/common/help/ViewFactories.h"
#include "src/posts/community/market/MarketRequest.h"

void MarketListViewController::makeTable(ui::Rect frame) {
    _viewTable = createTableView(view().get(), ui::TableViewStyle::Plain, this, this, frame);
    _viewTable->setBackgroundColor(C("#eeeeee"));
    _viewTable->setTableFooterView(ui::View::create(ui::Rect()));
    hideTbaleViewLine(*_viewTable);
}

// Replaces the rows on success only: MarketRequest does not call the handler after a failure, so
// the earlier rows remain.
void MarketListViewController::getdata() {
    auto self = sharedSelf<MarketListViewController>();
    MarketRequest::send([self](const core::Value& forums) {
        self->_arrayData.clear();
        for (const auto& forum : forums.items()) self->_arrayData.append(forum);
        // A screen that never called makeTable has no table, and then only the array is updated.
        if (self->_viewTable) self->_viewTable->reloadData();
    });
}

long MarketListViewController::numberOfRowsInSection(ui::TableView&, long) {
    return static_cast<long>(_arrayData.size());
}

ui::TableViewCellPtr MarketListViewController::cellForRow(ui::TableView& table, const ui::IndexPath& path) {
    auto cell = table.dequeueReusableCell(kCellIdentifier);
    // Colours and alignment are set once, on creation; a reused cell keeps them.
    if (!cell) {
        cell = ui::View::create<ui::TableViewCell>(ui::TableViewCellStyle::Subtitle, kCellIdentifier);
        auto selected = ui::View::create(cell->bounds());
        selected->setBackgroundColor(C("#eeeeee"));
        cell->setSelectedBackgroundView(selected);
        ui::Label* text = cell->textLabel();
        text->setTextColor(C("#6a6a6a"));
        text->setHighlightedTextColor(C("#dc941c"));
        text->setTextAlignment(ui::TextAlignment::Center);
    }
    const core::Value element = _arrayData.at(static_cast<std::size_t>(path.row));
    // An element that is not a string gives an empty text, which also wipes what a reused cell
    // showed.
    cell->textLabel()->setText(element.isString() ? element.str() : std::string());
    return cell;
}

void MarketListViewController::didSelectRow(ui::TableView& table, const ui::IndexPath& path) {
    table.deselectRow(path, true);
    rowChosen(path);
}
