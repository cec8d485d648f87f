#include "src/app/AppDelegate.h"

#include <algorithm>

#include "platform/chat/ChatServerConfig.h"
#include "platform/chat/ChatService.h"
#include "platform/chat/XmppCallService.h"
#include "platform/chat/XmppChatService.h"
#include "platform/core/Log.h"
#include "platform/core/Strings.h"
#include "platform/location/MapSettings.h"
#include "platform/media/VoiceRecorder.h"
#include "platform/push/RemoteNotifications.h"
#include "platform/share/ShareKit.h"
#include "platform/ui/base/Screen.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/overlays/AlertView.h"
#include "src/account/AccountLoginViewController.h"
#include "src/account/myviewController.h"
#include "src/chat/call/IncomingCallPresenter.h"
#include "src/chat/directory/chartUserInfoManager.h"
#include "src/chat/messageListViewController.h"
#include "src/chat/reading/MessageReadManager.h"
#include "src/chat/reminder/NewMessageReminder.h"
#include "src/common/MultiLayerNavigation/MLNavigationController.h"
#include "src/common/controllers/UIViewControllerHUD.h"
#include "src/common/controllers/userInfoManager.h"
#include "src/common/help/AppConfig.h"
#include "src/common/teachcommon/viewcontrollers/class/home/classViewController.h"
#include "src/posts/community/communityViewController.h"

namespace {

// The device's storage is full: new chat messages wait on the server until there is room.
class ChatStorageWarning : public chat::ChatObserver {
  public:
    void didFailToStoreMessages(const chat::ChatError& error) override {
        core::debugLog("chat: " + error.description);
        UIViewControllerHUD::showHint(core::localized("chat.storageFull"));
    }
};

chat::ChatServerConfig chatServerFromConfig(const AppConfig& config) {
    chat::ChatServerConfig server;
    server.host = config.chatHost;
    server.port = config.chatPort;
    server.domain = config.chatDomain;
    server.password = config.chatPassword;
    server.caCertificatesFile = config.chatCertificates;
    if (config.chatTimeoutSeconds > 0) {
        server.connectTimeout = std::chrono::seconds(config.chatTimeoutSeconds);
        server.requestTimeout = std::chrono::seconds(config.chatTimeoutSeconds);
    }
    // Plain XMPP is only ever accepted on a loopback host; elsewhere STARTTLS is used when offered.
    server.tls = chat::ChatServerConfig::Tls::WhenOffered;
    return server;
}

location::MapSettings mapSettingsFromConfig(const AppConfig& config) {
    location::MapSettings map;
    map.tileUrlTemplate = config.resolvedUrl(config.mapTileUrl);
    map.attribution = config.mapAttribution;
    map.reverseGeocoderUrl = config.resolvedUrl(config.reverseGeocoderUrl);
    map.positionFile = config.positionFile;
    return map;
}

}  // namespace

AppDelegate::AppDelegate() = default;
AppDelegate::~AppDelegate() = default;

bool AppDelegate::didFinishLaunchingWithOptions(const core::Value& launchOptions) {
    // A desktop window has no status bar to show.
    window_ = ui::View::create<ui::Window>(ui::Screen::bounds());
    window_->setBackgroundColor(ui::Color::whiteColor());
    transitionRootController();
    window_->makeKeyAndVisible();

    auto& push = push::RemoteNotifications::shared();
    push.cancelAllLocalNotifications();
    push.setApplicationIconBadgeNumber(0);

    location::MapSettings::setShared(mapSettingsFromConfig(AppConfig::shared()));
    locationmanager_ = std::make_unique<location::LocationManager>();
    locationmanager_->requestAlwaysAuthorization();

    std::weak_ptr<void> life = delegateLifetime();
    push.setHandlers(
        [this, life](const std::string& token) {
            if (!life.expired()) didRegisterForRemoteNotificationsWithDeviceToken(token);
        },
        [this, life](const std::string& error) {
            if (!life.expired()) didFailToRegisterForRemoteNotificationsWithError(error);
        });
    push.registerForRemoteNotifications();
    push.registerUserNotificationSettings(push::NotificationTypeBadge | push::NotificationTypeSound |
                                          push::NotificationTypeAlert);

    const AppConfig& config = AppConfig::shared();
    auto& chat = chat::ChatService::shared();
    const auto error = chat.registerApp(config.chatAppKey, kApnsCertName, chatServerFromConfig(config));
    if (error) core::debugLog("error " + error->description);
    // A stored session logged in by itself: its conversations are read as a sign-in reads them,
    // before any screen looks for them (the conversation list drops those without messages).
    if (chat.isLoggedIn() && !chat.importDataToNewDatabase()) chat.loadDataFromDatabase();
    chat.setIsAutoFetchBuddyList(true);
    chat.applicationDidFinishLaunching(launchOptions);
    // Voice calls go over the chat server's connection; someone calling brings up the call
    // screen over whatever shows. The sound devices are looked for when a call starts.
    if (auto* xmpp = dynamic_cast<chat::XmppChatService*>(&chat); xmpp && !chat::CallService::current()) {
        auto calls = std::make_unique<chat::XmppCallService>(*xmpp);
        calls->setAudioSource([] {
            auto audio = chat::CallAudio::desktop();
            // What stands in for the microphone of voice messages (a sound file) speaks into
            // calls too.
            if (const auto& input = media::VoiceRecorder::shared().inputFactory()) audio.microphone = input;
            return audio;
        });
        chat::CallService::install(std::move(calls));
    }
    callPresenter_ = IncomingCallPresenter::start();
    // What a phone shows as a push banner while the app is in the background.
    messageReminder_ = NewMessageReminder::start(
        [this] { return isActived_; },
        [this, life]() -> ui::NavigationController* {
            if (life.expired() || !tabBarController_) return nullptr;
            tabBarController_->setSelectedIndex(kMessageTab);
            return dynamic_cast<ui::NavigationController*>(tabBarController_->selectedViewController());
        });

    logoutObservation_ = core::NotificationCenter::defaultCenter().addObserver(
        "logout", [this, life](const core::Notification&) {
            if (!life.expired()) userDidSignOut();
        });
    auto warning = std::make_shared<ChatStorageWarning>();
    chat.addObserver(warning);
    chatStorageWarning_ = warning;
    return true;
}

// The next user finds nothing of the one who left: no class (the contacts follow it), no
// counters, no names or pictures of the chat directory, and every tab on its first screen.
void AppDelegate::userDidSignOut() {
    setClassID("");
    setCountGonggao(std::nullopt);
    setCountKongjian(std::nullopt);
    chartUserInfoManager::shared().clear();
    MessageReadManager::defaultManager().forget();
    if (!tabBarController_) return;
    for (const auto& tab : tabBarController_->viewControllers()) {
        if (auto* stack = dynamic_cast<ui::NavigationController*>(tab.get()))
            stack->popToRootViewController(false);
    }
}

void AppDelegate::transitionRootController() {
    auto stack = [](ui::ViewControllerPtr root) {
        return ui::ViewController::create<MLNavigationController>(std::move(root));
    };
    auto classStack = stack(ui::ViewController::create<classViewController>());
    auto communityStack = stack(ui::ViewController::create<communityViewController>());
    auto messageStack = stack(ui::ViewController::create<messageListViewController>());
    messageStack->setNavigationBarHidden(true);
    auto meStack = stack(ui::ViewController::create<myviewController>());

    tabBarController_ = ui::ViewController::create<TabBarController>();
    tabBarController_->setDelegate(this);
    tabBarController_->normalLogos = {"toolbar_class_nor", "toolbar_community_nor", "toolbar_message_nor",
                                      "toolbar_me_nor"};
    tabBarController_->selectedLogos = {"toolbar_class_sel", "toolbar_community_sel", "toolbar_message_sel",
                                        "toolbar_me_sel"};
    tabBarController_->setViewControllers({classStack, communityStack, messageStack, meStack});
    tabBarController_->overRideTabbarIconView();

    const int initial = userInfoManager::shared().isLogin() ? int(kClassTab) : int(kMeTab);
    tabBarController_->initSelectedIndex = initial;
    tabBarController_->setSelectedIndex(static_cast<std::size_t>(initial));

    window_->makeKeyAndVisible();
    window_->setRootViewController(tabBarController_);
    tabBarController_->view()->setNeedsDisplay();
}

void AppDelegate::gungYiGuang() {
    if (tabBarController_) tabBarController_->setSelectedIndex(kCommunityTab);
}

bool AppDelegate::shouldSelectViewController(ui::TabBarController& tabs, ui::ViewController* vc) {
    const auto& vcs = tabs.viewControllers();
    const auto it =
        std::find_if(vcs.begin(), vcs.end(), [vc](const ui::ViewControllerPtr& p) { return p.get() == vc; });
    const auto index = static_cast<std::size_t>(it - vcs.begin());
    if (index == kCommunityTab || index == kMeTab) return true;
    if (userInfoManager::shared().isLogin()) return true;

    // No delegate: after signing in the user taps the tab again.
    auto login = ui::ViewController::create<AccountLoginViewController>();
    auto nav = ui::ViewController::create<ui::NavigationController>(login);
    if (ui::ViewController* root = window_ ? window_->rootViewController() : nullptr)
        root->presentViewController(nav, true);
    return false;
}

void AppDelegate::didReceiveRemoteNotification(const core::Value& userInfo) {
    if (isActived_) {
        // Both buttons only close the alert.
        ui::AlertView::make("提示", userInfo["aps"]["alert"].toString(), nullptr, "查看", {"取消"})->show();
    }
    auto& push = push::RemoteNotifications::shared();
    push.cancelAllLocalNotifications();
    push.setApplicationIconBadgeNumber(0);
}

void AppDelegate::applicationDidBecomeActive() {
    push::RemoteNotifications::shared().setApplicationIconBadgeNumber(0);
    isActived_ = true;
    core::NotificationCenter::defaultCenter().post("applicationDidBecomeActive");
}

void AppDelegate::applicationWillResignActive() {
    isActived_ = false;
}

void AppDelegate::didRegisterForRemoteNotificationsWithDeviceToken(const std::string& token) {
    // The application server never gets the token: only the chat service's pushes use it.
    chat::ChatService::shared().registerDeviceToken(token);
}

void AppDelegate::didFailToRegisterForRemoteNotificationsWithError(const std::string& error) {
    chat::ChatService::shared().didFailToRegisterForRemoteNotifications(error);
    core::debugLog("error -- " + error);
}

bool AppDelegate::handleOpenURL(const std::string& url) {
    return share::ShareKit::shared().handleOpenURL(url);
}

bool AppDelegate::openURL(const std::string& url, const std::string&, const core::Value&) {
    return handleOpenURL(url);
}
