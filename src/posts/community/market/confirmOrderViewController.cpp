/*
 * Titles the screen and leaves it without a table.
 */
#include "src/posts/community/market/confirmOrderViewController.h"

void confirmOrderViewController::viewDidLoad() {
    BasicViewController::viewDidLoad();
    setTitle("确认订单");
}
