/*
 * Takes a password typed twice and sends it to the server, either to change an account's password
 * or to create an account. A tap on the button runs OK(), which lets isValid() stop bad input and
 * otherwise posts the form; replied() then handles the answer. isModifyPassword steers the title,
 * the request and the way the screen closes, so the opener has to set it, with the code, user id
 * and name, before showing the screen.
 */
#include "src/account/restPssworldViewController.h"

#include "platform/ui/base/Screen.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/overlays/ProgressHUD.h"
#include "src/account/PasswordRule.h"
#include "src/common/controllers/registerLogInCommonUI.h"
#include "src/common/controllers/userInfoManager.h"
#include "src/common/help/CreationUIItemHelper.h"
#include "src/common/help/StaticUtils.h"
#include "src/common/help/UIColorCommon.h"
#include "src/common/help/ViewFactories.h"
#include "src/common/net/netApi.h"

namespace {

constexpr double kCheckSeconds = 2.0;

}  // namespace

void restPssworldViewController::viewDidLoad() {
    BasicViewController::viewDidLoad();
    setTitle(isModifyPassword ? "修改密码" : "输入密码");

    const double width = ui::Screen::bounds().width();
    ui::View* root = view().get();

    _textPass = registerLogInCommonUI::createTextfield(root, "请输入密码");
    _textPass->setFrame(ui::Rect(20, 25, width - 40, 50));
    _textPass->setSecureTextEntry(true);
    _textPass->setDelegate(this);
    const ui::Rect pass = _textPass->frame();

    _textConfirmPass = registerLogInCommonUI::createTextfield(root, "请确认密码");
    _textConfirmPass->setFrame(ui::Rect(pass.x(), pass.maxY() + 16, pass.width(), pass.height()));
    _textConfirmPass->setSecureTextEntry(true);
    _textConfirmPass->setDelegate(this);
    const ui::Rect confirm = _textConfirmPass->frame();

    _labelHint = createLabel(root, PasswordRule::kHintText, UIColorCommon::colorWithHexString("#6b6b6b"),
                             ui::Font::systemFont(15), ui::TextAlignment::Left,
                             ui::Rect(confirm.x(), confirm.maxY() + 10, confirm.width(), confirm.height()));

    _btnOK = registerLogInCommonUI::createBtnWithText(root, "确 定");
    _btnOK->setFrame(
        ui::Rect(confirm.x(), _labelHint->frame().maxY() + 15, confirm.width(), confirm.height()));
    // The screen owns the button and the button keeps this action, so the action holds the screen
    // weakly; a shared pointer here would tie the two in a cycle and keep both alive.
    std::weak_ptr<restPssworldViewController> weak = sharedSelf<restPssworldViewController>();
    _btnOK->addTarget(ui::ControlEventTouchUpInside, [weak] {
        if (auto screen = weak.lock()) screen->OK();
    });
}

// The order of the checks decides which message the user sees: two empty fields give "请输入密码". The
// length is tested on the first field only, since the comparison after it holds the second field
// to the same text.
std::optional<std::string> restPssworldViewController::isValid() const {
    const std::string& password = _textPass->text();
    if (isEmptyString(core::Value(password))) return "请输入密码";
    if (isEmptyString(core::Value(_textConfirmPass->text()))) return "请输入确认密码";
    if (!PasswordRule::acceptsLength(password)) return PasswordRule::kLengthText;
    if (_textConfirmPass->text() != password) return "两次密码输入不一致，请重新输入";
    return std::nullopt;
}

void restPssworldViewController::OK() {
    if (auto failure = isValid()) {
        ui::ProgressHUD::showErrorWithStatus(*failure, kCheckSeconds);
        return;
    }
    core::Value form = core::Value::dictionary();
    // Only a change of password sends the code along; registration sends just the four fields
    // below.
    if (isModifyPassword) form.set("captcha", code);
    form.set("userid", userId);
    form.set("password", _textPass->text());
    form.set("username", tel);
    form.set("deviceid", StaticUtils::getDeviceID());
    ui::ProgressHUD::show();
    // Unlike the button's action, the request holds the screen strongly, so replied() still has a
    // live object if the user leaves before the answer comes.
    auto screen = sharedSelf<restPssworldViewController>();
    netApi::publicRequestWithValue(
        form, isModifyPassword ? "updatepassword" : "userregister", 0,
        [screen](std::shared_ptr<ZPResponse> response) { screen->replied(response); });
}

void restPssworldViewController::replied(const std::shared_ptr<ZPResponse>& response) {
    const bool succeeded = ZPResponse::succeeded(response);
    if (isModifyPassword) {
        if (!succeeded) {
            ui::ProgressHUD::dismissWithError(ZPResponse::messageOr(response, "修改密码失败"));
            return;
        }
        ui::ProgressHUD::dismissWithSuccess("修改密码成功");
        // Back to where the reset started: the sign-in screen or the me tab.
        if (auto* nav = navigationController()) nav->popToRootViewController(true);
        return;
    }
    // The reply is read only once it counts as succeeded. A failed reply and one without a
    // dictionary under "result" take the same error branch, so logIn() is reached only with a
    // dictionary.
    const core::Value record = succeeded ? response->result["result"] : core::Value();
    if (!record.isDictionary()) {
        ui::ProgressHUD::dismissWithError(ZPResponse::messageOr(response, "注册失败"));
        return;
    }
    ui::ProgressHUD::dismissWithSuccess("注册成功");
    userInfoManager::shared().logIn(record);
    dismissViewController(true);
}
