/*
 * Builds the account forms' field and button and runs the like toggle. zanBtnClicked sends the
 * item's id under the key likeFormKey picks for the operation, then lets the reply drive the icon,
 * the item's state and the count in the button's title. Nothing is changed before a successful
 * reply with a usable status has arrived.
 */
#include "src/common/controllers/registerLogInCommonUI.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "src/common/help/CreationUIItemHelper.h"
#include "src/common/help/UIColorCommon.h"
#include "src/common/help/ViewFactories.h"
#include "src/common/net/netApi.h"

namespace {

// Every status but "0" counts as liked, even an empty one; setZanBtnImage makes the same split, so
// icon and count agree.
bool likes(const std::string& status) {
    return status != "0";
}

}  // namespace

std::string registerLogInCommonUI::likeFormKey(const std::string& netArg) {
    if (netArg == "assisttopic") return "topicid";
    if (netArg == "assistnotice") return "contid";
    if (netArg == "assistclassspace") return "spaceid";
    return "";
}

void registerLogInCommonUI::setZanBtnImage(const core::Value& data, ui::Button& button) {
    const bool notLiked = data["status"].toString() == "0";
    button.setImage(ui::Image::named(notLiked ? "zan" : "zan_black"), ui::ControlStateNormal);
}

void registerLogInCommonUI::zanBtnClicked(std::shared_ptr<ui::Button> button, core::Value data,
                                          const std::string& netArg, std::function<void()> done) {
    if (!button || data.isNull() || isEmptyString(core::Value(netArg))) return;
    auto form = core::Value::dictionary();
    const std::string key = likeFormKey(netArg);
    // For an operation without a key, or an item without an id, the request still goes out, with
    // an empty form.
    if (!key.empty() && !data["id"].isNull()) form.set(key, data["id"]);
    netApi::publicRequestWithValue(
        form, netArg, 0, [button, data, done](std::shared_ptr<ZPResponse> response) mutable {
            if (!ZPResponse::succeeded(response)) return;
            const core::Value status = response->result["status"];
            // Text and number are both accepted because toString below brings them to one form for
            // the comparison with "0". Anything else ends here, with the item and button
            // untouched.
            if (!status.isString() && !status.isNumber()) {
                core::debugLog("like reply without a status");
                return;
            }
            const std::string now = status.toString();
            // Has to be read before data.set stores the new status, or the two states would always
            // match and the count would never move.
            const std::string before = data["status"].toString();
            setZanBtnImage(core::Value::dictionary({{"status", now}}), *button);
            data.set("status", now);
            // From status "0" and assist "4", a reply of "1" gives 5 and the title "(5)". A second
            // "1" leaves 5, and a "0" after that returns to 4. A missing count starts from 0.
            long long count = data["assist"].toInt(0);
            // The count follows a change of state only: a repeated answer moves nothing.
            if (likes(now) != likes(before)) count += likes(now) ? 1 : -1;
            // Keeps an item whose count was already 0 from showing -1 when the like is taken back.
            count = std::max(count, 0LL);
            data.set("assist", std::to_string(count));
            button->setTitle("(" + std::to_string(count) + ")", ui::ControlStateNormal);
            // Runs after every accepted reply, also when the state was repeated and the count
            // stayed the same.
            if (done) done();
        });
}

std::shared_ptr<ui::TextField> registerLogInCommonUI::createTextfield(ui::View* superview,
                                                                      const std::string& placeholder) {
    // The field gets a default Rect here, so the styling below must not depend on its size.
    auto field = createTextField(superview, nullptr, core::Value(placeholder), ui::KeyboardType::Default,
                                 ui::TextAlignment::Left, ui::Rect(), 15);
    field->setCornerRadius(3);
    field->setBorderColor(UIColorCommon::colorWithHexString("#959595"));
    field->setBorderWidth(0.7);
    return field;
}

std::shared_ptr<ui::Button> registerLogInCommonUI::createBtnWithText(ui::View* superview,
                                                                     const std::string& title) {
    auto button = createButton(superview, "", "", {}, title, ui::Rect());
    button->titleLabel().setFont(ui::Font::systemFont(19));
    button->setCornerRadius(3);
    button->setBackgroundColor(UIColorCommon::colorWithHexString("#3cca9a"));
    return button;
}
