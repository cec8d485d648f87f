#pragma once

#include <string>

#include "src/app/AppOptions.h"

class AppDelegate;
namespace ui {
class WindowHost;
}

// The app's start-up steps that come before and around the delegate's launch.
namespace AppStartup {

// Runs on the offscreen platform when there is no display (and no platform was chosen).
void chooseQtPlatform();
// The configuration (the option's file, else $PARENTS_CONFIG, else the bundled example) and the
// app home; with $PARENTS_MICROPHONE_FILE set, voice messages are recorded from that sound file
// instead of the microphone. Answers the empty text, or what is wrong for the user to read.
std::string prepare(const AppOptions& options);
// The window's title: the app's display name from the string tables.
std::string windowTitle();
// The title of the window while a screen with this title shows, for a run with this profile
// (empty: none): "mother: 三年级二班 - 家校通家长版".
std::string windowTitle(const std::string& screenTitle, const std::string& profile);
// Titles the window after the screen in front (and the profile), and fills the room around the
// screen in the bar colour.
void dressWindow(ui::WindowHost& host, const std::string& profile = {});
// Names the desktop's banners after the app (and the profile: "mother: 家校通家长版") and gives
// them the app's icon.
void dressBanners(const std::string& profile = {});
// Opens the window where and as large as it was when the app last ended (kept in the app home).
void placeWindow(ui::WindowHost& host);
// Keeps the window's place and size for the next run.
void keepWindowPlacement(const ui::WindowHost& host);
// Makes the screens that others open by class name available.
void registerScreens();
// Installs a new AppDelegate as the shared delegate and launches it.
AppDelegate& launch();
// Removes the shared delegate (before the Qt application goes).
void shutdown();

}  // namespace AppStartup
