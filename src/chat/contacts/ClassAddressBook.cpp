/*
 * Requests a class's members and takes the reply through three checks: still wanted, succeeded,
 * and holding a usable list.
 */
#include "src/chat/contacts/ClassAddressBook.h"

#include "platform/ui/overlays/ProgressHUD.h"
#include "src/common/help/CreationUIItemHelper.h"
#include "src/common/net/netApi.h"

namespace ClassAddressBook {

void load(const std::string& classId, std::function<bool()> wanted,
          std::function<void(const core::Value&)> done) {
    if (isEmptyString(core::Value(classId))) return;
    ui::ProgressHUD::show();
    netApi::publicRequestWithValue(
        core::Value::dictionary({{"classid", classId}}), "getaddresslist", 0,
        [wanted = std::move(wanted), done = std::move(done)](std::shared_ptr<ZPResponse> response) {
            // Stands before both dismiss calls, so a dropped answer leaves the overlay to the
            // request that replaced it. An empty `wanted` accepts each answer.
            if (wanted && !wanted()) return;
            if (!ZPResponse::succeeded(response)) {
                ui::ProgressHUD::dismissWithError(ZPResponse::messageOr(response, kFailureText));
                return;
            }
            ui::ProgressHUD::dismiss();
            const core::Value list = response->result.get("addresslist");
            done(list.isArray() ? list : core::Value::array());
        });
}

}  // namespace ClassAddressBook
