#pragma once

#include <memory>
#include <string>

#include "platform/core/NotificationCenter.h"
#include "platform/core/Value.h"
#include "platform/location/LocationManager.h"
#include "platform/ui/controllers/TabBarController.h"
#include "platform/ui/view/Window.h"
#include "src/common/controllers/PRO_LoginDelegate.h"
#include "src/common/controllers/TabBarController.h"
#include "src/common/controllers/baseAppDelegate.h"

class IncomingCallPresenter;
class NewMessageReminder;

// The application delegate: the launch (window, the four tabs, push, location and chat
// registration), the tab gate that sends a signed-out user to the sign-in screen instead of
// the class and messages tabs, and the application's later events. The app installs one with
// baseAppDelegate::setShared before launching it. Main thread only.
class AppDelegate : public baseAppDelegate, public ui::TabBarControllerDelegate, public PRO_LoginDelegate {
  public:
    // Tab order: class, community, messages, me.
    static constexpr std::size_t kClassTab = 0;
    static constexpr std::size_t kCommunityTab = 1;
    static constexpr std::size_t kMessageTab = 2;
    static constexpr std::size_t kMeTab = 3;
    // The push-certificate name the chat service sends its pushes under.
    static constexpr const char* kApnsCertName = "pstore";

    AppDelegate();
    ~AppDelegate() override;

    // The launch, in the order the app always had; answers true.
    bool didFinishLaunchingWithOptions(const core::Value& launchOptions = {});
    void transitionRootController() override;

    // Shows the community tab (the sign-in screen's browse button).
    void gungYiGuang() override;
    // The tab gate, asked for the user's taps only.
    bool shouldSelectViewController(ui::TabBarController& tabs, ui::ViewController* vc) override;

    // Application events.
    void didReceiveRemoteNotification(const core::Value& userInfo);
    void applicationDidBecomeActive();
    void applicationWillResignActive();
    void didRegisterForRemoteNotificationsWithDeviceToken(const std::string& token);
    void didFailToRegisterForRemoteNotificationsWithError(const std::string& error);
    // A URL handed to the app (both forms): the share kit's answer.
    bool handleOpenURL(const std::string& url);
    bool openURL(const std::string& url, const std::string& sourceApplication, const core::Value& annotation);

    const ui::WindowPtr& window() const { return window_; }
    const std::shared_ptr<TabBarController>& tabBarController() const { return tabBarController_; }
    location::LocationManager* locationmanager() const { return locationmanager_.get(); }
    bool isActived() const override { return isActived_; }

  private:
    // After a sign-out ("logout").
    void userDidSignOut();

    ui::WindowPtr window_;
    std::shared_ptr<TabBarController> tabBarController_;
    std::shared_ptr<IncomingCallPresenter> callPresenter_;
    std::shared_ptr<NewMessageReminder> messageReminder_;
    // Says so when arriving chat messages cannot be kept for lack of room.
    std::shared_ptr<void> chatStorageWarning_;
    std::unique_ptr<location::LocationManager> locationmanager_;
    bool isActived_ = false;
    core::Observation logoutObservation_;
};
