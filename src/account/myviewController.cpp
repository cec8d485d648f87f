#include "src/account/myviewController.h"

void myviewController::viewDidLoad() {
    BasicViewController::viewDidLoad();
    setTitle("我的");
}
