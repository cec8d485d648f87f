/*
 * Asks the server for the current user's rows of type "2" as soon as the view loads and keeps them
 * in _arrayData. Without a user id no request is sent.
 */
#include "src/common/teachcommon/viewcontrollers/class/albums/timeAlbumViewController.h"

#include "platform/ui/overlays/ProgressHUD.h"
#include "src/common/controllers/userInfoManager.h"
#include "src/common/net/netApi.h"

void timeAlbumViewController::viewDidLoad() {
    BasicViewController::viewDidLoad();
    setTitle("时光相册");
    getdata();
}

void timeAlbumViewController::getdata() {
    const std::string userid = userInfoManager::shared().userid();
    if (userid.empty()) return;
    ui::ProgressHUD::show();
    auto self = sharedSelf<timeAlbumViewController>();
    netApi::publicRequestWithValue(
        core::Value::dictionary({{"userid", userid}, {"type", "2"}}), "getnoticecontlist", 0,
        [self](std::shared_ptr<ZPResponse> response) {
            if (!ZPResponse::succeeded(response)) {
                ui::ProgressHUD::dismissWithError(ZPResponse::messageOr(response, "加入班级失败"));
                return;
            }
            ui::ProgressHUD::dismiss();
            // Cleared on success alone: a failed reload keeps the earlier rows, and a repeated one
            // does not double them.
            self->_arrayData.clear();
            for (const auto& row : response->result["noticelist"].items()) self->_arrayData.append(row);
        });
}
