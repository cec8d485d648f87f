/*
 * Sets the title of a list screen without making a table.
 */
#include "src/posts/community/market/addressViewController.h"

void addressViewController::viewDidLoad() {
    BasicViewController::viewDidLoad();
    setTitle("收货地址");
}
