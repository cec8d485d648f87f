#include "src/chat/conversation/ChatViewController.h"

#include "platform/chat/ChatService.h"
#include "platform/core/Scheduler.h"
#include "platform/core/Strings.h"
#include "platform/ui/base/Screen.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/overlays/ProgressHUD.h"
#include "src/common/controllers/ScreenProperties.h"
#include "src/common/controllers/ScreenRegistry.h"
#include "src/common/controllers/UIViewControllerHUD.h"
#include "src/common/controllers/userInfoManager.h"
#include "src/common/help/AppConfig.h"
#include "src/common/help/UIItemHelpers.h"
#include "src/common/help/ViewFactories.h"
#include "src/common/net/netApi.h"

namespace {

constexpr double kToolBarHeight = 46;

bool flag(const core::Value& value, bool fallback) {
    if (value.isBool()) return value.toBool();
    if (value.isNumber()) return value.toInt() != 0;
    if (value.isString()) return value.str() == "1" || value.str() == "true";
    return fallback;
}

}  // namespace

ChatViewController::ChatViewController(std::string chatter, bool isGroup)
    : chatter_(std::move(chatter)), isChatGroup_(isGroup) {}

void ChatViewController::didCreate() {
    BasicViewController::didCreate();
    openConversation();
}

void ChatViewController::openConversation() {
    chat::ChatService& service = chat::ChatService::shared();
    if (!service.isLoggedIn() || chatter_.empty()) return;
    service.conversationForChatter(chatter_, isChatGroup_);
    service.markAllMessagesAsRead(chatter_);
}

void ChatViewController::registerScreen() {
    ScreenRegistry::registerScreen("ChatViewController", [](const core::Value& properties) {
        auto screen = ui::ViewController::create<ChatViewController>(
            ScreenProperties::text(properties, "chatter"), flag(properties["isGroup"], false));
        ScreenProperties::applyBasic(*screen, properties);
        screen->setTitle(ScreenProperties::text(properties, "title"));
        screen->enableChart = flag(properties["enableChart"], true);
        screen->meetingID = ScreenProperties::text(properties, "meetingID");
        screen->status = ScreenProperties::text(properties, "status");
        screen->isInMessageList = flag(properties["isInMessageList"], false);
        screen->groupHead = ScreenProperties::text(properties, "groupHead");
        screen->headImg = ScreenProperties::text(properties, "headImg");
        if (properties["sendPersonInfo"].isDictionary())
            screen->sendPersonInfo = properties["sendPersonInfo"];
        return screen;
    });
}

void ChatViewController::viewDidLoad() {
    BasicViewController::viewDidLoad();
    view()->setBackgroundColor(C("#eeeeee"));
    buildToolBar();
    applyMeetingRules();
    // The conversation was marked read when the screen was made.
    core::NotificationCenter::defaultCenter().post("messageTag");
    installRightButton();
}

void ChatViewController::buildToolBar() {
    const ui::Rect bounds = view()->bounds();
    chatToolBar_ =
        createColorView(view().get(), ui::Color::white(),
                        ui::Rect(0, bounds.height() - kToolBarHeight, bounds.width(), kToolBarHeight));
    // Stays at the bottom when the navigation bar takes its room from the view.
    chatToolBar_->setAutoresizingMask(ui::FlexibleTopMargin | ui::FlexibleWidth);
}

void ChatViewController::applyMeetingRules() {
    rules_ = MeetingRules::decide(meetingID, enableChart, status, isInMessageList,
                                  userInfoManager::shared().usertype());
    if (!rules_.endedOverlay) return;
    auto label = createLabel(chatToolBar_.get(), kEndedText, ui::Color::gray(), ui::Font::systemFont(15),
                             ui::TextAlignment::Center, chatToolBar_->bounds());
    label->setBackgroundColor(ui::Color::white());
    endedOverlay_ = label;
    // Reading only: nothing typed, recorded or sent.
    chatToolBar_->setUserInteractionEnabled(false);
}

void ChatViewController::installRightButton() {
    using Button = MeetingRules::RightButton;
    if (rules_.rightButton == Button::None) return;
    _btnRight->setFrame(ui::Rect(0, 0, 60, 44));
    if (rules_.rightButton == Button::FileIcon) {
        showRightBtnWithTitle("")->setImage(ui::Image::named("icon_file_manager"), ui::ControlStateNormal);
        return;
    }
    auto button = showRightBtnWithTitle(rules_.rightButton == Button::File ? "文件" : "关闭");
    button->setTitleColor(C("#229c73"), ui::ControlStateNormal);
}

ui::Button* ChatViewController::rightButton() const {
    return rules_.rightButton == MeetingRules::RightButton::None ? nullptr : _btnRight.get();
}

void ChatViewController::rightBtnClicked(ui::Button*) {
    using Button = MeetingRules::RightButton;
    if (rules_.rightButton == Button::File || rules_.rightButton == Button::FileIcon) {
        file();
        return;
    }
    if (rules_.rightButton != Button::Close || stopping_) return;
    stopping_ = true;
    ui::ProgressHUD::show();
    const core::Value form =
        core::Value::dictionary({{"meetid", chatter_}, {"userid", userInfoManager::shared().userid()}});
    auto self = sharedSelf<ChatViewController>();
    netApi::publicRequestWithValue(form, "stopparentmeet", 0, [self](std::shared_ptr<ZPResponse> response) {
        self->stopping_ = false;
        // The server's wording of a stop varies; its code says whether it stopped.
        if (!ZPResponse::succeeded(response)) {
            ui::ProgressHUD::dismissWithError(ZPResponse::messageOr(response, kStopFailure));
            return;
        }
        core::NotificationCenter::defaultCenter().post("closeMeetingSuccess");
        core::Scheduler::after(core::Scheduler::Millis(kLeaveAfterStop), [self] { self->backTo(); });
        ui::ProgressHUD::dismissWithSuccess(response->message.empty() ? "停止家长会成功" : response->message);
    });
}

void ChatViewController::file() {
    if (auto files = ScreenRegistry::make("fileManagerMainViewController",
                                          core::Value::dictionary({{"ID", chatter_}})))
        pushViewController(files, true);
}

void ChatViewController::backTo() {
    auto* nav = navigationController();
    if (!nav) return;
    // Only when it is still on top: the user may have gone on meanwhile.
    if (nav->topViewController() == this) nav->popViewController(true);
}

void ChatViewController::viewWillAppear(bool animated) {
    BasicViewController::viewWillAppear(animated);
    loginChatIfNeeded();
}

void ChatViewController::viewWillDisappear(bool animated) {
    BasicViewController::viewWillDisappear(animated);
    chat::ChatService& service = chat::ChatService::shared();
    if (service.isLoggedIn() && !chatter_.empty()) service.markAllMessagesAsRead(chatter_);
}

void ChatViewController::loginChatIfNeeded() {
    chat::ChatService& service = chat::ChatService::shared();
    if (service.isLoggedIn()) return;
    const std::string account = "zel" + userInfoManager::shared().userid();
    auto self = sharedSelf<ChatViewController>();
    service.asyncLogin(account, AppConfig::shared().chatPassword,
                       [self](const core::Value& info, const std::optional<chat::ChatError>& error) {
                           UIViewControllerHUD::hideHud(*self);
                           if (!error && !info.isNull()) {
                               chat::ChatService& chat = chat::ChatService::shared();
                               chat.setIsAutoLoginEnabled(true);
                               core::NotificationCenter::defaultCenter().post("loginStateChange",
                                                                              core::Value(true));
                               if (!chat.importDataToNewDatabase()) chat.loadDataFromDatabase();
                               self->openConversation();
                               return;
                           }
                           const int code = error ? error->code : 0;
                           std::string text = core::localized("login.fail");
                           if (code == 1005) text = error->description;
                           if (code == 1004) text = core::localized("error.connectServerTimeout");
                           if (code == 1003) text = core::localized("error.connectServerFail");
                           ui::ProgressHUD::showErrorWithStatus(text);
                       });
}
