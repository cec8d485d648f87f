/*
 * Sends one forum-list request for the signed-in user and turns the reply into either a list for
 * the handler or an error on the overlay.
 */
#include "src/posts/community/market/MarketRequest.h"

#include "platform/ui/overlays/ProgressHUD.h"
#include "src/common/controllers/userInfoManager.h"
#include "src/common/net/netApi.h"

void MarketRequest::send(std::function<void(const core::Value& forums)> onForums) {
    const std::string userid = userInfoManager::shared().userid();
    // Leaves before the overlay is shown, and the handler is not called.
    if (userid.empty()) return;
    ui::ProgressHUD::show();
    netApi::publicRequestWithValue(
        core::Value::dictionary({{"userid", userid}}), "getforumlist", 0,
        [onForums = std::move(onForums)](std::shared_ptr<ZPResponse> response) {
            if (!ZPResponse::succeeded(response)) {
                ui::ProgressHUD::dismissWithError(ZPResponse::messageOr(response, kFailure));
                return;
            }
            ui::ProgressHUD::dismiss();
            const core::Value forums = response->result["forumlist"];
            // A missing or malformed list becomes an empty array, so handlers can iterate without
            // checking.
            onForums(forums.isArray() ? forums : core::Value::array());
        });
}
