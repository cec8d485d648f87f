#pragma once

// The app's own commands of the automation driver (platform/ui/host/Automation):
//   push CLASS [PROPERTIES]   the screen registered under that class name, made with the JSON
//                             dictionary of its properties (ScreenProperties), pushed with the
//                             tab bar hidden on the navigation stack in front: that of the
//                             screen presented last, else the selected tab's
class AutomationCommands {
  public:
    static void install();
};
