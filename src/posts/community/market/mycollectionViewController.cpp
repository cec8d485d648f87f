/*
 * Fills one table from two arrays, _array0 for the first segment and _array1 for the others. A tap
 * on the strip makes touchedIndex put the chosen array into _arrayData, which the row count and
 * the cells read.
 */
#include "src/posts/community/market/mycollectionViewController.h"

#include "src/common/help/UIItemHelpers.h"
#include "src/common/help/ViewFactories.h"

void mycollectionViewController::viewDidLoad() {
    BasicViewController::viewDidLoad();
    setTitle("我的收藏");
    const double w = view()->bounds().width();
    _seg = ui::View::create<segmentView>(ui::Rect(0, 0, w, 44));
    _seg->setDelegate(this);
    _seg->setData(core::Value::array({"公告", "社区"}));
    view()->addSubview(_seg);
    _viewScroll = ui::View::create<ui::ScrollView>(ui::Rect(0, 44, w, view()->bounds().height() - 44));
    _viewScroll->setPagingEnabled(true);
    // The table starts 44 down and is 44 shorter, so its bottom stays put: a content height of 600
    // gives a table from 44 to 600.
    view()->addSubview(_viewScroll);
    // Under the strip, so that its titles stay in reach.
    _viewTable = createTableView(view().get(), ui::TableViewStyle::Plain, this, this,
                                 ui::Rect(0, 44, w, tabContentHeight() - 44));
    _viewTable->setBackgroundColor(C("#eeeeee"));
}

void mycollectionViewController::touchedIndex(long index) {
    // The reload has to follow the switch, since the table would otherwise keep rows of the other
    // array.
    _arrayData = index == 0 ? _array0 : _array1;
    _viewTable->reloadData();
}

long mycollectionViewController::numberOfRowsInSection(ui::TableView&, long) {
    return static_cast<long>(_arrayData.size());
}

ui::TableViewCellPtr mycollectionViewController::cellForRow(ui::TableView& table, const ui::IndexPath& path) {
    auto cell = table.dequeueReusableCell(kCellIdentifier);
    // Colours, font and arrow are set once per cell; the text is set on each pass, because a
    // reused cell still holds another row's.
    if (!cell) {
        cell = ui::View::create<ui::TableViewCell>(ui::TableViewCellStyle::Subtitle, kCellIdentifier);
        cell->textLabel()->setTextColor(C("#686868"));
        cell->textLabel()->setFont(systemFont(15));
        cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    }
    cell->textLabel()->setText(_arrayData.at(static_cast<std::size_t>(path.row))["imageTitle"].toString());
    return cell;
}

void mycollectionViewController::didSelectRow(ui::TableView& table, const ui::IndexPath& path) {
    table.deselectRow(path, true);
}
