/*
 * Requests a verification code for a phone number or mail address and lets the user go on once the
 * typed code matches the received one. getCode() checks the input, sends the request and starts
 * the countdown; codeReplied() stores the code, user name and user id, which next() hands to the
 * password screen. The reply and the countdown run independently: a failed request does not
 * release the button early. The opener sets type and isModifyPassword before the screen loads.
 */
#include "src/account/verifyCodeViewController.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Strings.h"
#include "platform/ui/base/Screen.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/overlays/ProgressHUD.h"
#include "src/account/restPssworldViewController.h"
#include "src/common/controllers/registerLogInCommonUI.h"
#include "src/common/help/CreationUIItemHelper.h"
#include "src/common/help/Validators.h"
#include "src/common/net/netApi.h"

namespace {

constexpr double kCheckSeconds = 2.0;
constexpr double kCodeSeconds = 1.0;
constexpr const char* kNoCodeText = "获取验证码失败";
constexpr double kSmallestTitleSize = 11;

std::string countdownTitle(long seconds) {
    return core::format("%ld秒后重新获取", {std::to_string(seconds)});
}

// The countdown says more than "获取验证码": on a narrow screen the button's title gets a smaller
// font, so the seconds stay readable.
void fitCountdownTitle(ui::Button& button, long longestCount) {
    auto probe = ui::View::create<ui::Label>();
    probe->setText(countdownTitle(longestCount));
    const double room = button.frame().width() - 6;
    double size = button.titleLabel().font().size;
    // Tries the current size, then one point less each time, until the text fits the button with 6
    // points to spare. The smallest size is taken without measuring: from 15, the sizes 15 to 12
    // are tried and 11 is the fallback.
    for (; size > kSmallestTitleSize; size -= 1) {
        probe->setFont(ui::Font::systemFont(size));
        if (probe->sizeThatFits(ui::Size{1000, button.frame().height()}).width <= room) break;
    }
    button.titleLabel().setFont(ui::Font::systemFont(size));
}

// Copies the reply's text (a number counts as its digits) into the target; anything else
// leaves it as it was.
void copyText(const core::Value& reply, const char* key, std::string& target) {
    const core::Value value = reply[key];
    if (value.isString() || value.isNumber()) target = value.toString();
}

}  // namespace

void verifyCodeViewController::viewDidLoad() {
    BasicViewController::viewDidLoad();
    setTitle("填写验证码");

    const double width = ui::Screen::bounds().width();
    ui::View* root = view().get();
    auto weak = weakSelf<verifyCodeViewController>();

    _textIDs = registerLogInCommonUI::createTextfield(root, type == 0 ? "请输入手机号码" : "请输入邮箱号码");
    _textIDs->setFrame(ui::Rect(20, 15, width - 40, 50));
    const ui::Rect ids = _textIDs->frame();

    _textCode = registerLogInCommonUI::createTextfield(root, "请输入验证码");
    _textCode->setFrame(ui::Rect(ids.x(), ids.maxY() + 18, ids.width() / 2 + 20, ids.height()));
    const ui::Rect codeFrame = _textCode->frame();

    _btnGetCode = registerLogInCommonUI::createBtnWithText(root, "获取验证码");
    // The button ends level with the field above. On a screen 320 wide the code field spans 20 to
    // 180, so the button starts at 190 and is 320 - 180 - 30 = 110 wide, ending at 300.
    _btnGetCode->setFrame(
        ui::Rect(codeFrame.maxX() + 10, codeFrame.y(), width - codeFrame.maxX() - 30, ids.height()));
    // The frame must be set first, as the fitting measures against the button's width. The
    // starting count, 60, stands for the longest title, since later counts have no more digits.
    fitCountdownTitle(*_btnGetCode, kCountdownSeconds);
    _btnGetCode->addTarget(ui::ControlEventTouchUpInside, [weak] {
        if (auto screen = weak.lock()) screen->getCode();
    });

    _btnOK = registerLogInCommonUI::createBtnWithText(root, "下一步");
    _btnOK->setFrame(ui::Rect(ids.x(), _btnGetCode->frame().maxY() + 28, ids.width(), ids.height()));
    _btnOK->addTarget(ui::ControlEventTouchUpInside, [weak] {
        if (auto screen = weak.lock()) screen->next();
    });
}

void verifyCodeViewController::getCode() {
    const std::string ids = _textIDs->text();
    const bool byPhone = type == 0;
    const char* failure = nullptr;
    if (byPhone) {
        if (isEmptyString(core::Value(ids))) {
            failure = "请输入手机号码";
        } else if (!isMobileNumber(ids)) {
            failure = "请输入正确格式的手机号码";
        }
    } else {
        if (isEmptyString(core::Value(ids))) {
            failure = "请输入邮箱地址";
        } else if (!isValidEmail(ids)) {
            failure = "请输入正确格式的邮箱地址";
        }
    }
    if (failure) {
        ui::ProgressHUD::showErrorWithStatus(failure, kCheckSeconds);
        return;
    }

    ui::ProgressHUD::show();
    // Drops the earlier code before the request goes out, so next() refuses to go on while the new
    // one is pending or if it fails. Clearing it after the call could wipe a code that had just
    // arrived.
    _strCode.clear();
    // The server's numbering differs from this screen's: type 0 (phone) is sent as "1", and mail
    // as "2".
    const core::Value form = core::Value::dictionary({{"username", ids}, {"type", byPhone ? "1" : "2"}});
    auto screen = sharedSelf<verifyCodeViewController>();
    netApi::publicRequestWithValue(form, "getcaptcha", 0, [screen](std::shared_ptr<ZPResponse> response) {
        screen->codeReplied(response);
    });
    // The countdown runs whatever the reply will be.
    startTimer();
}

void verifyCodeViewController::codeReplied(const std::shared_ptr<ZPResponse>& response) {
    if (!ZPResponse::succeeded(response)) {
        ui::ProgressHUD::dismissWithError(ZPResponse::messageOr(response, kNoCodeText));
        return;
    }
    copyText(response->result, "captcha", _strCode);
    copyText(response->result, "username", _strUserName);
    copyText(response->result, "userid", _strUserID);
    // A reply can succeed and still carry no usable code. As getCode() emptied _strCode, it is
    // then still empty and the user gets an error instead of a silent dismissal.
    if (_strCode.empty()) {
        ui::ProgressHUD::showErrorWithStatus(kNoCodeText, kCodeSeconds);
    } else {
        ui::ProgressHUD::dismiss();
    }
}

void verifyCodeViewController::startTimer() {
    _countdownStart = core::Scheduler::nowMillis();
    _btnGetCode->setUserInteractionEnabled(false);
    if (!_myTimer) {
        // The callback holds a plain this, which relies on the timer belonging to this screen and
        // not outliving it. The timer is made once and restarted for each further code.
        _myTimer = std::make_unique<ui::ShownTimer>(*_btnGetCode, std::chrono::seconds(1),
                                                    [this] { timeFireMethod(); });
        _myTimer->setCatchUpOnShow(true);
    }
    _myTimer->stop();
    _myTimer->start();
}

void verifyCodeViewController::timeFireMethod() {
    // The first tick, a second in, shows the whole count; a tick a little early or late counts
    // as on time.
    const long elapsed = std::lround(double(core::Scheduler::nowMillis() - _countdownStart) / 1000);
    // With 60 seconds, the tick at 1 s gives min(60, 60) = 60 and the one at 30 s gives 31. At 60
    // s the result is 1, which ends the countdown, so "1" gives way to the resend title at once.
    // After a long time hidden the value may be negative, and that ends it too.
    const long left = std::min(kCountdownSeconds, kCountdownSeconds + 1 - elapsed);
    _btnGetCode->setTitle(countdownTitle(left), ui::ControlStateNormal);
    if (left > 1) return;
    _myTimer->stop();
    _btnGetCode->setTitle("重发验证码", ui::ControlStateNormal);
    _btnGetCode->setUserInteractionEnabled(true);
}

void verifyCodeViewController::next() {
    // This test must come before the comparison: with no code received, an empty field would equal
    // the empty _strCode and pass.
    if (_strCode.empty()) {
        ui::ProgressHUD::showErrorWithStatus("验证码错误", kCodeSeconds);
        return;
    }
    if (_strCode != _textCode->text()) {
        ui::ProgressHUD::showErrorWithStatus("您的验证码输入有误，请重新输入", kCodeSeconds);
        return;
    }
    auto reset = ui::ViewController::create<restPssworldViewController>();
    // Everything is handed over before the push, because the password screen picks its title from
    // isModifyPassword when it loads.
    reset->tel = _strUserName;
    reset->code = _strCode;
    reset->userId = _strUserID;
    reset->isModifyPassword = isModifyPassword;
    pushViewController(reset, true);
}
