/*
 * Lays out a vertical grid with an advert carousel as its section header. viewDidLoad builds the
 * grid, then the carousel, and asks for the data last; the item count follows _arrayData, and the
 * cells themselves stay blank. Taps on adverts go to the handling in the base class.
 */
#include "src/posts/community/market/marketMainViewController.h"

#include "platform/ui/base/Screen.h"
#include "src/common/help/UIItemHelpers.h"

void marketMainViewController::viewDidLoad() {
    BasicViewController::viewDidLoad();
    setTitle("商城首页");
    const double w = ui::Screen::bounds().width();
    auto layout = std::make_shared<ui::CollectionViewFlowLayout>();
    layout->setScrollDirection(ui::CollectionViewFlowLayout::ScrollDirection::Vertical);
    layout->setMinimumInteritemSpacing(0);
    layout->setMinimumLineSpacing(5);
    // The margins are 8 points at each side and 12 above and below, hence w - 16 and the height
    // less 24.
    auto grid =
        ui::View::create<ui::CollectionView>(ui::Rect(8, 12, w - 16, navContentHeight() - 24), layout);
    grid->registerClass(kCellClass, kCellClass);
    grid->setDelegate(this);
    grid->setDataSource(this);
    grid->setBackgroundColor(ui::Color::clear());
    grid->setShowsVerticalScrollIndicator(false);
    view()->addSubview(grid);
    _viewCollection = grid;
    // Not added to the view here: the grid receives it through viewForSupplementaryElement.
    _adScrollView = ui::View::create<PublicAdScrollView>(ui::Rect(0, 0, w, 150), 10);
    _adScrollView->setDelegate(this);
    getdata();
}

long marketMainViewController::numberOfItemsInSection(ui::CollectionView&, long) {
    return static_cast<long>(_arrayData.size());
}

ui::CollectionViewCellPtr marketMainViewController::cellForItem(ui::CollectionView& grid,
                                                                const ui::IndexPath& path) {
    // No goods are defined: an item is a blank cell.
    return grid.dequeueReusableCell(kItemIdentifier, path);
}

ui::ViewPtr marketMainViewController::viewForSupplementaryElement(ui::CollectionView&,
                                                                  const std::string& kind,
                                                                  const ui::IndexPath&) {
    // Kinds other than the section header get no view.
    return kind == ui::CollectionView::kElementKindSectionHeader ? _adScrollView : nullptr;
}

std::optional<ui::Size> marketMainViewController::sizeForItem(ui::CollectionView& grid,
                                                              const ui::IndexPath&) {
    // Three items fit on a line with 10 points to spare: a grid 359 wide gives (359 - 10) / 3,
    // about 116.3, and a height of about 166.3. The width is read from the grid, so the size
    // follows its bounds.
    const double side = (grid.bounds().width() - 10) / 3;
    return ui::Size{side, side + 50};
}

void marketMainViewController::didSelectItem(ui::CollectionView&, const ui::IndexPath&) {
    // No goods to open yet.
}

// Passes the tap to the base class's handler, which takes a pointer where the delegate interface
// has a reference.
void marketMainViewController::publicAdScrollView(PublicAdScrollView& view, const core::Value& advert) {
    BasicViewController::publicAdScrollView(&view, advert);
}
