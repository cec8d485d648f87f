/*
 * Puts a narrow category table beside a grid of tiles, both drawn from the same _arrayData, so row
 * i and tile i stand for the same category. The categories are fixed and filled in while the view
 * loads; no request is made for them here. Tapping a row only records its index, while tapping a
 * tile pushes the goods list.
 */
#include "src/posts/community/market/marketClassifyViewController.h"

#include "platform/ui/base/Screen.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/lists/collection/CollectionViewCellRegistry.h"
#include "src/common/help/UIImageViewRemote.h"
#include "src/common/help/UIItemHelpers.h"
#include "src/common/help/ViewFactories.h"
#include "src/posts/community/market/goodsListViewController.h"

void marketClassifyCell::registerClass() {
    ui::CollectionViewCellRegistry::registerClass<marketClassifyCell>(kIdentifier);
}

void marketClassifyCell::didCreate() {
    ui::CollectionViewCell::didCreate();
    image_ = createImageView(contentView(), "", bounds());
}

void marketClassifyViewController::viewDidLoad() {
    BasicViewController::viewDidLoad();
    setTitle("分类");
    // The table takes the left 110 points and the grid the rest: on a screen 375 wide the grid
    // gets 265.
    makeTable(ui::Rect(0, 0, kCategoryWidth, tabContentHeight()));
    for (const char* category : {"女装/内衣", "休闲食品", "男装/运动", "电脑办公"})
        _arrayData.append(category);

    auto layout = std::make_shared<ui::CollectionViewFlowLayout>();
    layout->setScrollDirection(ui::CollectionViewFlowLayout::ScrollDirection::Vertical);
    layout->setMinimumInteritemSpacing(8);
    layout->setMinimumLineSpacing(5);
    // With 5-point insets, two tiles side by side need 175 + 8 + 175 + 10 = 368 points, so a grid
    // 265 wide shows one tile per line.
    layout->setItemSize(ui::Size{175, 100});
    layout->setSectionInset(ui::EdgeInsets{5, 5, 5, 5});
    const double w = ui::Screen::bounds().width();
    _viewCollect = ui::View::create<ui::CollectionView>(
        ui::Rect(kCategoryWidth, 0, w - kCategoryWidth, tabContentHeight()), layout);
    // The class is made known under its name first, because the grid's registration on the next
    // line refers to it by that name.
    marketClassifyCell::registerClass();
    _viewCollect->registerClass(kItemIdentifier, kItemIdentifier);
    _viewCollect->setDelegate(this);
    _viewCollect->setDataSource(this);
    _viewCollect->setBackgroundColor(C("#eeeeee"));
    view()->addSubview(_viewCollect);
}

// Replaces the base version without calling it, so the row is not deselected and rowChosen does
// not run.
void marketClassifyViewController::didSelectRow(ui::TableView&, const ui::IndexPath& path) {
    // The category stays marked; nothing else follows from it yet.
    _nClassifyIndex = path.row;
}

long marketClassifyViewController::numberOfItemsInSection(ui::CollectionView&, long) {
    return static_cast<long>(_arrayData.size());
}

ui::CollectionViewCellPtr marketClassifyViewController::cellForItem(ui::CollectionView& grid,
                                                                    const ui::IndexPath& path) {
    auto cell =
        std::dynamic_pointer_cast<marketClassifyCell>(grid.dequeueReusableCell(kItemIdentifier, path));
    if (!cell) return grid.dequeueReusableCell("UICollectionViewCell", path);
    // The picture was sized when the cell was created; it is fitted again here because the cell's
    // bounds may have changed since.
    cell->image().setFrame(cell->bounds());
    // A category is a plain name: it carries no picture address.
    const core::Value category = _arrayData.at(static_cast<std::size_t>(path.item()));
    UIImageViewRemote::setImageWithString(cell->image(), category[""]);
    return cell;
}

// Unlike a row, a tile is deselected at once; its index is not passed on to the goods list.
void marketClassifyViewController::didSelectItem(ui::CollectionView& grid, const ui::IndexPath& path) {
    grid.deselectItem(path, true);
    auto goods = ui::ViewController::create<goodsListViewController>();
    goods->ids = "";
    if (auto* nav = navigationController()) nav->pushViewController(std::move(goods), true);
}
