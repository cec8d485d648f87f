/*
 * Runs the sign-in as a chain of callbacks. The checked form goes to the server, and the user id
 * in the reply gives the chat account name. Depending on who the chat client is logged in as, the
 * chain then finishes directly, logs in, or logs off and then logs in. Both successful routes end
 * in hadLogin(info), the one place here that stores the record. The request and chat callbacks
 * hold the screen strongly, while its controls hold it weakly.
 */
#include "src/account/AccountLoginViewController.h"

#include "platform/chat/ChatService.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Strings.h"
#include "platform/ui/base/Screen.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/overlays/ProgressHUD.h"
#include "src/account/AccountRegistViewController.h"
#include "src/account/PasswordRule.h"
#include "src/account/verifyTypeSelectViewController.h"
#include "src/common/controllers/ScreenRegistry.h"
#include "src/common/controllers/UIViewControllerHUD.h"
#include "src/common/controllers/baseAppDelegate.h"
#include "src/common/controllers/registerLogInCommonUI.h"
#include "src/common/controllers/userInfoManager.h"
#include "src/common/help/AppConfig.h"
#include "src/common/help/CreationUIItemHelper.h"
#include "src/common/help/UIColorCommon.h"
#include "src/common/help/UIItemHelpers.h"
#include "src/common/help/ViewFactories.h"
#include "src/common/net/netApi.h"

namespace {

// The chat client's answer while a login of its own is under way: that login goes on, and
// the user is not bothered.
constexpr int kChatLoginUnderway = 1010;

// The record's user id as text (the server may send it as a number); "" when it has none.
std::string recordUserId(const core::Value& record) {
    const core::Value id = record["userid"];
    // A numeric id is turned into text here, so that the empty test and the account name built
    // from it treat both forms alike.
    if (id.isNumber()) return id.toString();
    return isEmptyString(id) ? "" : id.str();
}

}  // namespace

void AccountLoginViewController::registerScreen() {
    ScreenRegistry::registerScreen("AccountLoginViewController", [](const core::Value&) {
        return ui::ViewController::create<AccountLoginViewController>();
    });
}

std::string AccountLoginViewController::chatAccountName(const std::string& userid) {
    // User id "42" gives "zel42". loginReplied compares this exact text with the chat client's
    // current username, so a change here also changes which sessions count as the same user.
    return "zel" + userid;
}

void AccountLoginViewController::viewDidLoad() {
    // The base takes the back button off stack roots; this root keeps it to close itself.
    const ui::BarButtonItemPtr backItem = navigationItem().leftBarButtonItem();
    BasicViewController::viewDidLoad();
    navigationItem().setLeftBarButtonItem(backItem);

    setTitle("登 录");
    auto right = showRightBtnWithTitle("注册");
    right->setTitleColor(UIColorCommon::colorWithHexString("#229c73"), ui::ControlStateNormal);
    right->titleLabel().setFont(ui::Font::systemFont(17));

    const double width = ui::Screen::bounds().width();
    ui::View* root = view().get();
    // The screen owns the controls and the controls own these callbacks; a strong pointer in them
    // would form a cycle and keep the closed screen alive.
    auto weak = weakSelf<AccountLoginViewController>();

    _textFiledName = registerLogInCommonUI::createTextfield(root, "请输入手机号或用户名");
    // Each control is placed from the frame of the one above. The name field spans 15 to 65, the
    // password 81 to 131, the button 162 to 212, and the two links start at 225, so changing one
    // height moves everything below it.
    _textFiledName->setFrame(ui::Rect(20, 15, width - 40, 50));
    _textFiledName->setDelegate(this);

    const ui::Rect name = _textFiledName->frame();
    _textPass = registerLogInCommonUI::createTextfield(root, "请输入登录密码");
    _textPass->setFrame(ui::Rect(name.x(), name.maxY() + 16, name.width(), name.height()));
    _textPass->setDelegate(this);
    _textPass->setSecureTextEntry(true);
    // Return in the password field signs in, once the delegate has ended the editing.
    _textPass->addTarget(ui::ControlEventEditingDidEndOnExit, [weak] {
        if (auto screen = weak.lock()) screen->OK();
    });

    const ui::Rect pass = _textPass->frame();
    _btnOK = registerLogInCommonUI::createBtnWithText(root, "登 录");
    _btnOK->setFrame(ui::Rect(name.x(), pass.maxY() + 31, name.width(), name.height()));
    _btnOK->addTarget(ui::ControlEventTouchUpInside, [weak] {
        if (auto screen = weak.lock()) screen->OK();
    });

    const double linkTop = _btnOK->frame().maxY() + 13;
    const double linkWidth = pass.width() / 2;
    _btnGuangYiGuang = createButton(
        root, "", "",
        [weak](ui::Button&) {
            if (auto screen = weak.lock()) screen->guangyiguang();
        },
        "逛一逛", ui::Rect(name.x(), linkTop, linkWidth, 30));
    _btnForget = createButton(
        root, "", "",
        [weak](ui::Button&) {
            if (auto screen = weak.lock()) screen->forget();
        },
        "忘记密码", ui::Rect(name.x() + linkWidth, linkTop, linkWidth, 30));
    for (const auto& link : {_btnGuangYiGuang, _btnForget}) {
        link->setTitleColor(UIColorCommon::colorWithHexString("#0f4231"), ui::ControlStateNormal);
        link->titleLabel().setFont(ui::Font::systemFont(15));
    }
}

void AccountLoginViewController::back(ui::Button*) {
    dismissViewController(true);
}

void AccountLoginViewController::rightBtnClicked(ui::Button*) {
    auto regist = ui::ViewController::create<AccountRegistViewController>();
    // Registration finishes a sign-in by itself, without this screen's hadLogin, so it needs the
    // delegate to report to.
    regist->setDelegate(delegate_);
    pushViewController(regist, true);
}

void AccountLoginViewController::forget() {
    pushViewController(ui::ViewController::create<verifyTypeSelectViewController>(), true);
}

void AccountLoginViewController::guangyiguang() {
    dismissViewController(true, [] { baseAppDelegate::shared().gungYiGuang(); });
}

// The order decides which text the user sees: with both fields empty it is the password's, and the
// length is tested last, once both fields are filled.
std::optional<std::string> AccountLoginViewController::check() const {
    const std::string& password = _textPass->text();
    if (isEmptyString(core::Value(password))) return "请输入密码";
    if (isEmptyString(core::Value(_textFiledName->text()))) return "请输入用户名";
    if (!PasswordRule::acceptsLength(password)) return PasswordRule::kLengthText;
    return std::nullopt;
}

void AccountLoginViewController::OK() {
    if (auto failure = check()) {
        showAlertMessage(*failure);
        return;
    }
    // Stays up until loginReplied, where the failure branch and the success path each take it
    // down.
    ui::ProgressHUD::show();
    const core::Value form = core::Value::dictionary({
        {"usertype", "1"},
        {"username", _textFiledName->text()},
        {"password", _textPass->text()},
    });
    // The strong pointer keeps the screen alive until the reply, so the sign-in carries on even if
    // the user has closed the screen in the meantime.
    auto screen = sharedSelf<AccountLoginViewController>();
    netApi::publicRequestWithValue(form, "userlogin", 0, [screen](std::shared_ptr<ZPResponse> response) {
        screen->loginReplied(response);
    });
}

void AccountLoginViewController::loginReplied(const std::shared_ptr<ZPResponse>& response) {
    // A missing response becomes a null record, which the test below turns into the ordinary
    // failure message.
    const core::Value info = response ? response->result["result"] : core::Value();
    const std::string userid = recordUserId(info);
    // A reply marked successful still fails here without a user id, because the chat account
    // cannot be named without one.
    if (!ZPResponse::succeeded(response) || !info.isDictionary() || userid.empty()) {
        ui::ProgressHUD::dismissWithError(ZPResponse::messageOr(response, "登录失败"));
        return;
    }
    // The spinner ends before the chat step, so the chat login runs without one and reports
    // through hints.
    ui::ProgressHUD::dismiss();

    const std::string account = chatAccountName(userid);
    // The chat password comes from the app's configuration, not from what the user typed. The
    // logoff callback below captures it by copy and so does not depend on this reference.
    const std::string& password = AppConfig::shared().chatPassword;
    chat::ChatService& chat = chat::ChatService::shared();
    if (!chat.isLoggedIn()) {
        loginChatWithUsername(account, password, info);
        return;
    }
    // The chat client is already on this user's account, so no chat login is needed. The steps
    // that follow one, such as turning auto-login on and loading the messages, are skipped too.
    if (chat.loginInfo()["username"].toString() == account) {
        hadLogin(info);
        return;
    }
    // Still logged in as someone else from an earlier sign-in: that account goes first, so the
    // new user does not read the other one's messages.
    auto screen = sharedSelf<AccountLoginViewController>();
    // The logoff's error is ignored: the new login is tried either way, and its own result decides
    // the sign-in.
    chat.asyncLogoff(false, [screen, account, password, info](const std::optional<chat::ChatError>&) {
        screen->loginChatWithUsername(account, password, info);
    });
}

void AccountLoginViewController::loginChatWithUsername(const std::string& username,
                                                       const std::string& password, const core::Value& info) {
    auto screen = sharedSelf<AccountLoginViewController>();
    chat::ChatService::shared().asyncLogin(
        username, password,
        [screen, info](const core::Value& loginInfo, const std::optional<chat::ChatError>& error) {
            if (error || loginInfo.isNull()) {
                // Code 0 stands for a login that returned neither an error nor any login info.
                const long code = error ? error->code : 0;
                if (code != kChatLoginUnderway) {
                    UIViewControllerHUD::showHint(core::format("登录失败(%ld)", {std::to_string(code)}));
                }
                // Every failure stops here, the silent one included: the record is not stored,
                // hadLogin is not called and the screen stays open.
                return;
            }
            chat::ChatService& chat = chat::ChatService::shared();
            chat.setIsAutoLoginEnabled(true);
            core::NotificationCenter::defaultCenter().post("loginStateChange", core::Value(true));
            // The plain load is the fallback for when the import reports that it did nothing.
            if (!chat.importDataToNewDatabase()) chat.loadDataFromDatabase();
            // Has to come before the nickname is read: hadLogin stores the new record, and
            // userInfoManager would otherwise still answer with the previous user's names.
            screen->hadLogin(info);

            userInfoManager& user = userInfoManager::shared();
            std::string nickname = user.nickname();
            // The nickname falls back to the name; when both are empty, the chat service's push
            // nickname is left as it was.
            if (nickname.empty()) nickname = user.name();
            if (!nickname.empty()) chat.setApnsNickname(nickname);
        });
}

void AccountLoginViewController::hadLogin(const core::Value& info) {
    UIViewControllerHUD::showHint("登录成功");
    // Stored first, so that the delegate and the observers of "hadlogin" find the new user in
    // place. A delegate that no longer exists is skipped, but the notification is still posted.
    userInfoManager::shared().logIn(info);
    dismissViewController(true);
    if (auto delegate = delegate_.lock()) delegate->hadLogin();
    core::NotificationCenter::defaultCenter().post("hadlogin");
}

bool AccountLoginViewController::textFieldShouldReturn(ui::TextField& field) {
    // The fields share this delegate and are told apart by address.
    if (&field == _textFiledName.get()) {
        _textPass->becomeFirstResponder();
    } else if (&field == _textPass.get()) {
        view()->endEditing(true);
    }
    return true;
}
