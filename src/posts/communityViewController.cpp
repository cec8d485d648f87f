/*
 * Runs the base setup, then sets the title; adds no views.
 */
#include "src/posts/communityViewController.h"

void communityViewController::viewDidLoad() {
    BasicViewController::viewDidLoad();
    setTitle("社区");
}
