/*
 * Gives the screen its title and adds no views.
 */
#include "src/posts/community/market/goodsDetailViewController.h"

void goodsDetailViewController::viewDidLoad() {
    BasicViewController::viewDidLoad();
    setTitle("商品详情");
}
