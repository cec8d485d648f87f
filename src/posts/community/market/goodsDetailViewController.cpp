#include "src/posts/community/market/goodsDetailViewController.h"

#include "platform/ui/controllers/NavigationController.h"
#include "src/posts/community/market/goodsCommentViewController.h"

void goodsDetailViewController::viewDidLoad() {
    BasicViewController::viewDidLoad();
    setTitle("商品详情");
}

void goodsDetailViewController::seeComment() {
    auto comments = ui::ViewController::create<goodsCommentViewController>();
    comments->ids = ids;
    if (auto* nav = navigationController()) nav->pushViewController(std::move(comments), true);
}
