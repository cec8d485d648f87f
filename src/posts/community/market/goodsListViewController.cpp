/*
 * Shows the inherited market table over the content area and pushes a goods detail screen when a
 * row is tapped.
 */
#include "src/posts/community/market/goodsListViewController.h"

#include "platform/ui/base/Screen.h"
#include "platform/ui/controllers/NavigationController.h"
#include "src/common/help/UIItemHelpers.h"
#include "src/posts/community/market/goodsDetailViewController.h"

void goodsListViewController::viewDidLoad() {
    BasicViewController::viewDidLoad();
    // From the top of the view, which starts below the bar here.
    makeTable(ui::Rect(0, 0, ui::Screen::bounds().width(), tabContentHeight()));
}

// Reached through the base's didSelectRow, after deselection; the path is not used, so each row
// opens the same kind of screen.
void goodsListViewController::rowChosen(const ui::IndexPath&) {
    auto detail = ui::ViewController::create<goodsDetailViewController>();
    detail->ids = "";
    if (auto* nav = navigationController()) nav->pushViewController(std::move(detail), true);
}
