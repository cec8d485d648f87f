/*
 * Only sets a title; no table is made here.
 */
#include "src/posts/community/market/goodsCommentViewController.h"

void goodsCommentViewController::viewDidLoad() {
    BasicViewController::viewDidLoad();
    setTitle("评论");
}
