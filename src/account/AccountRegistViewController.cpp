/*
 * Checks the form locally, sends it as "userregister" and treats the returned record as a finished
 * sign-in. The record goes to userInfoManager before the stack closes and the delegate hears of
 * it. Unlike the sign-in screen, it neither requires a user id in the record nor posts "hadlogin".
 */
#include "src/account/AccountRegistViewController.h"

#include "platform/ui/base/Screen.h"
#include "platform/ui/overlays/ProgressHUD.h"
#include "src/account/PasswordRule.h"
#include "src/common/controllers/UIViewControllerHUD.h"
#include "src/common/controllers/registerLogInCommonUI.h"
#include "src/common/controllers/userInfoManager.h"
#include "src/common/help/CreationUIItemHelper.h"
#include "src/common/help/StaticUtils.h"
#include "src/common/help/UIColorCommon.h"
#include "src/common/help/Validators.h"
#include "src/common/help/ViewFactories.h"
#include "src/common/net/netApi.h"

namespace {

constexpr double kCheckSeconds = 2.0;

}  // namespace

void AccountRegistViewController::viewDidLoad() {
    BasicViewController::viewDidLoad();
    setTitle("注 册");

    const double width = ui::Screen::bounds().width();
    ui::View* root = view().get();

    _textFiledName = registerLogInCommonUI::createTextfield(root, "请输入手机号或邮箱");
    // The controls are stacked from each other's frames: name 15 to 65, password 81 to 131,
    // confirmation 147 to 197, hint 213 to 228, button from 244.
    _textFiledName->setFrame(ui::Rect(20, 15, width - 40, 50));
    const ui::Rect name = _textFiledName->frame();

    _textPass = registerLogInCommonUI::createTextfield(root, "请输入密码");
    _textPass->setFrame(ui::Rect(name.x(), name.maxY() + 16, name.width(), name.height()));
    _textPass->setSecureTextEntry(true);

    _textConformPass = registerLogInCommonUI::createTextfield(root, "请输入确认密码");
    _textConformPass->setFrame(
        ui::Rect(name.x(), _textPass->frame().maxY() + 16, name.width(), name.height()));
    _textConformPass->setSecureTextEntry(true);

    _labelText = createLabel(root, PasswordRule::kHintText, UIColorCommon::colorWithHexString("#c6c6c6"),
                             ui::Font::systemFont(14), ui::TextAlignment::Left,
                             ui::Rect(name.x(), _textConformPass->frame().maxY() + 16, name.width(), 15));

    _btnOK = registerLogInCommonUI::createBtnWithText(root, "确 定");
    _btnOK->setFrame(ui::Rect(name.x(), _labelText->frame().maxY() + 16, name.width(), name.height()));
    // The button belongs to the screen, so its callback must not own the screen in turn.
    std::weak_ptr<AccountRegistViewController> weak = sharedSelf<AccountRegistViewController>();
    _btnOK->addTarget(ui::ControlEventTouchUpInside, [weak] {
        if (auto screen = weak.lock()) screen->OK();
    });
}

std::optional<std::string> AccountRegistViewController::check() const {
    const std::string& username = _textFiledName->text();
    const std::string& password = _textPass->text();
    if (isEmptyString(core::Value(username))) return "请输入用户名";
    // Either format is enough. The sign-in form does not test the format.
    if (!isMobileNumber(username) && !isValidEmail(username)) return "请输入邮箱或者手机号作为用户名";
    if (isEmptyString(core::Value(password))) return "请输入密码";
    if (!PasswordRule::acceptsLength(password)) return PasswordRule::kLengthText;
    // Compared last, so "abc" confirmed as "abcd" reports the length, not the mismatch. The
    // comparison is exact, including case.
    if (_textConformPass->text() != password) return "两次密码输入不一致，请检查后重试";
    return std::nullopt;
}

void AccountRegistViewController::OK() {
    if (auto failure = check()) {
        ui::ProgressHUD::showErrorWithStatus(*failure, kCheckSeconds);
        return;
    }
    ui::ProgressHUD::show();
    // The confirmation is used just for the local check and is not sent. The device id is an
    // addition over the sign-in form.
    const core::Value form = core::Value::dictionary({
        {"usertype", "1"},
        {"username", _textFiledName->text()},
        {"password", _textPass->text()},
        {"deviceid", StaticUtils::getDeviceID()},
    });
    // Held strongly, so a registration the server accepts still signs the user in if the screen is
    // left before the reply.
    auto screen = sharedSelf<AccountRegistViewController>();
    netApi::publicRequestWithValue(form, "userregister", 0, [screen](std::shared_ptr<ZPResponse> response) {
        screen->registerReplied(response);
    });
}

void AccountRegistViewController::registerReplied(const std::shared_ptr<ZPResponse>& response) {
    const core::Value record = response ? response->result["result"] : core::Value();
    // The record must be a dictionary even when the reply is a success, since it is what gets
    // stored as the signed-in user.
    if (!ZPResponse::succeeded(response) || !record.isDictionary()) {
        ui::ProgressHUD::dismissWithError(ZPResponse::messageOr(response, "注册失败"));
        return;
    }
    ui::ProgressHUD::dismiss();
    UIViewControllerHUD::showHint("注册成功");
    userInfoManager::shared().logIn(record);
    // Closes the whole sign-in stack, the sign-in screen with it.
    dismissViewController(true);
    // Called after the record is stored, so the delegate can already read the new user.
    if (auto delegate = delegate_.lock()) delegate->hadLogin();
}
