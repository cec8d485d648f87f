/*
 * Carries the app from process start to its end, in steps whose order matters. The platform choice
 * has to come before the Qt application is created, and prepare has to succeed before the window's
 * place is read, because that file lies in the app home prepare settles. Screens are registered
 * before the launch, which installs the delegate and then starts it. At the end the window's place
 * is written back, and shutdown takes down the delegate, the chat services and the HTTP client.
 */
#include "src/app/AppStartup.h"

#include <cstdlib>
#include <memory>

#include "platform/chat/CallService.h"
#include "platform/chat/ChatService.h"
#include "platform/core/AppHome.h"
#include "platform/core/FileUtils.h"
#include "platform/core/Strings.h"
#include "platform/core/UserDefaults.h"
#include "platform/media/VoiceRecorder.h"
#include "platform/media/pickers/PhotoLibrary.h"
#include "platform/media/pickers/PhotoShareSheet.h"
#include "platform/net/HttpClient.h"
#include "platform/push/DesktopNotifications.h"
#include "platform/ui/host/WindowHost.h"
#include "src/account/AccountLoginViewController.h"
#include "src/account/editMyInfoViewController.h"
#include "src/account/feedbackViewController.h"
#include "src/account/systemSettingViewController.h"
#include "src/account/verifyTypeSelectViewController.h"
#include "src/app/AppDelegate.h"
#include "src/chat/contacts/addressListViewController.h"
#include "src/chat/conversation/ChatViewController.h"
#include "src/chat/location/LocationViewController.h"
#include "src/common/controllers/BasicViewController.h"
#include "src/common/controllers/webViewController.h"
#include "src/common/help/AppConfig.h"
#include "src/common/help/UIColorCommon.h"
#include "src/common/teachcommon/viewcontrollers/class/albums/albumListViewController.h"
#include "src/common/teachcommon/viewcontrollers/class/approvals/shenPiMainViewController.h"
#include "src/common/teachcommon/viewcontrollers/class/files/fileManagerMainViewController.h"
#include "src/common/teachcommon/viewcontrollers/class/meetings/createMeetingViewController.h"
#include "src/common/teachcommon/viewcontrollers/class/meetings/meetingListViewController.h"
#include "src/common/teachcommon/viewcontrollers/class/roster/signinViewController.h"
#include "src/posts/classzone/classZoneViewController.h"
#include "src/posts/community/themeShowViewController.h"
#include "src/posts/composer/newGonggaoViewController.h"
#include "src/posts/composer/newSubjectViewController.h"
#include "src/posts/composer/newZoneViewController.h"
#include "src/posts/composer/replayViewController.h"
#include "src/posts/detail/gonggaoDetailViewController.h"
#include "src/posts/notices/gonggaoListViewController.h"
#include "src/posts/notices/gonggaoMainListViewController.h"

namespace AppStartup {

namespace {

constexpr const char* kMicrophoneFileVariable = "PARENTS_MICROPHONE_FILE";
constexpr const char* kWindowKey = "window";
constexpr const char* kAppIconFile = "AppIcon60x60@2x.png";

// A variable set to the empty text counts as not set.
bool isSet(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

}  // namespace

void chooseQtPlatform() {
    // Qt reads the variable when its application object is made, so a later change would have no
    // effect. The overwrite flag is 1 because isSet also answers false for a variable that exists
    // but is empty, and that one has to be replaced.
    if (!isSet("QT_QPA_PLATFORM") && !isSet("DISPLAY") && !isSet("WAYLAND_DISPLAY"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
}

// Stops at the first problem and answers its text, so the steps before it have already taken
// effect by then.
std::string prepare(const AppOptions& options) {
    const std::string path = options.config.empty() ? AppConfig::defaultPath() : options.config;
    if (path.empty()) return "no configuration file: give one with --config FILE or PARENTS_CONFIG";
    if (std::string error = AppConfig::load(path); !error.empty()) return error;
    // Comes after the load, since the folders are read from the configuration just loaded.
    media::PhotoLibrary::shared().setExtraFolders(AppConfig::shared().photoFolders);
    media::installPhotoShareSheet();
    // Machines without a microphone, and tests, record voice messages from a sound file.
    if (isSet(kMicrophoneFileVariable)) {
        const std::string sound = std::getenv(kMicrophoneFileVariable);
        // Checked here so that a wrong path ends the start with a readable reason, not later when
        // a voice message is recorded.
        if (!core::files::exists(sound))
            return std::string(kMicrophoneFileVariable) + " names " + sound + ", which does not exist";
        media::VoiceRecorder::shared().useInputFile(sound);
    }
    // Set before hasRoot is asked, so that --home alone is enough on a machine with neither HOME
    // nor XDG_DATA_HOME.
    if (!options.home.empty()) core::AppHome::setRoot(options.home);
    if (!core::AppHome::hasRoot())
        return "neither HOME nor XDG_DATA_HOME is set, so there is no private folder for the app's data: "
               "set one of them or give --home FOLDER";
    // The folder has to exist before its mode can be changed below.
    if (!core::AppHome::ensureFolder(core::AppHome::root()))
        return "cannot create the app home " + core::AppHome::root();
    // A folder given with --home, or made earlier by hand, may be open to other users.
    if (!core::files::makeOwnerOnly(core::AppHome::root()))
        return "cannot make the app home " + core::AppHome::root() + " private to its owner (mode 0700)";
    return {};
}

std::string windowTitle() {
    return core::localized("CFBundleDisplayName", "InfoPlist");
}

std::string windowTitle(const std::string& screenTitle, const std::string& profile) {
    // With the profile "mother", the screen title "Class" and the app name "App" this gives
    // "mother: Class - App"; with both empty it gives just "App".
    std::string title = screenTitle.empty() ? windowTitle() : screenTitle + " - " + windowTitle();
    return profile.empty() ? title : profile + ": " + title;
}

void dressWindow(ui::WindowHost& host, const std::string& profile) {
    // The lambda keeps its own copy of the profile, because the parameter may refer to the
    // temporary default argument, which is gone once the call ends. The title is built anew for
    // each screen title passed in.
    host.setTitleFormat([profile](const std::string& screen) { return windowTitle(screen, profile); });
    host.setSurroundColor(UIColorCommon::colorWithHexString(core::Value(BasicViewController::kBarColor)));
}

void dressBanners(const std::string& profile) {
    auto& banners = push::DesktopNotifications::shared();
    banners.setApplicationName(profile.empty() ? windowTitle() : profile + ": " + windowTitle());
    banners.setApplicationIcon(core::Resources::path(std::string("images/") + kAppIconFile));
}

namespace {

// The path is worked out at each call, so it follows the app home in force then; call it only
// after prepare has set that home.
core::UserDefaults windowStore() {
    return core::UserDefaults(core::AppHome::library() + "/Preferences/window.json");
}

}  // namespace

void placeWindow(ui::WindowHost& host) {
    const core::Value kept = windowStore().objectForKey(kWindowKey);
    // On a first run nothing is kept, and the window stays as the host opened it.
    if (!kept.isDictionary()) return;
    auto number = [&kept](const char* key) { return static_cast<int>(kept[key].toDouble()); };
    host.restorePlacement({number("x"), number("y"), number("width"), number("height")});
}

void keepWindowPlacement(const ui::WindowHost& host) {
    const ui::WindowHost::Placement at = host.placement();
    core::UserDefaults store = windowStore();
    // The four keys have to match those placeWindow reads, or the next run would not find the
    // values.
    const core::Value placement =
        core::Value::dictionary({{"x", at.x}, {"y", at.y}, {"width", at.width}, {"height", at.height}});
    // A window left where it opened costs no write (and no wait for the disk) at the quit.
    if (store.objectForKey(kWindowKey) == placement) return;
    store.setObject(placement, kWindowKey);
    // Written out at once, as the store is a local object and the app is about to end.
    store.synchronize();
}

// A screen can be opened by class name only after its class has been registered, so this belongs
// before anything that might ask for one. A new screen that others open by name needs its line
// here.
void registerScreens() {
    AccountLoginViewController::registerScreen();
    editMyInfoViewController::registerScreen();
    albumListViewController::registerScreen();
    shenPiMainViewController::registerScreen();
    fileManagerMainViewController::registerScreen();
    signinViewController::registerScreen();
    verifyTypeSelectViewController::registerScreen();
    systemSettingViewController::registerScreen();
    feedbackViewController::registerScreen();
    webViewController::registerScreen();
    gonggaoDetailViewController::registerScreen();
    gonggaoMainListViewController::registerScreen();
    gonggaoListViewController::registerScreen();
    newSubjectViewController::registerScreen();
    replayViewController::registerScreen();
    newGonggaoViewController::registerScreen();
    newZoneViewController::registerScreen();
    addressListViewController::registerScreen();
    meetingListViewController::registerScreen();
    createMeetingViewController::registerScreen();
    ChatViewController::registerScreen();
    LocationViewController::registerScreen();
    themeShowViewController::registerScreen();
    classZoneViewController::registerScreen();
}

AppDelegate& launch() {
    auto delegate = std::make_unique<AppDelegate>();
    // Taken before the move below leaves the pointer empty; the object itself stays at the same
    // address.
    AppDelegate& app = *delegate;
    // Installed before the launch runs, so that code called during the launch already finds the
    // shared delegate. The returned reference is good only while that delegate stays installed,
    // which shutdown ends.
    baseAppDelegate::setShared(std::move(delegate));
    app.didFinishLaunchingWithOptions();
    return app;
}

void shutdown() {
    // A voice still being recorded stops while the sound devices are still there.
    media::VoiceRecorder::shared().cancel();
    // The delegate holds the window, the tabs and the call presenter, so it lets go of them while
    // the chat services are still installed.
    baseAppDelegate::setShared(nullptr);
    // The chat client's sockets and the requests still in flight go while the Qt application
    // still runs: afterwards, what the network thread holds for them would never be freed.
    chat::CallService::install(nullptr);
    chat::ChatService::install(nullptr);
    // Closed last, after the parts of the app that may still use it have been taken down.
    net::HttpClient::shared().close();
}

}  // namespace AppStartup
