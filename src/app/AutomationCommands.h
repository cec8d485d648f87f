#pragma once

// The app's own commands of the automation driver (platform/ui/host/Automation):
//   push CLASS [PROPERTIES]   the screen registered under that class name, made with the JSON
//                             dictionary of its properties (ScreenProperties), or the JSON
//                             string a screen made from one text takes (webViewController's
//                             address), pushed with the tab bar hidden on the navigation stack
//                             in front: that of the screen presented last, else the selected
//                             tab's
//   chat [FILE]               the chat service's state as JSON: "loggedIn", "connection"
//                             ("connected", "connecting", "disconnected"), "account" and
//                             "unread" (the messages it holds unread)
//   waitunread N [MS]         the event loop runs until the chat holds N unread messages
//   libraries FILE            the shared libraries the app has mapped now, one path a line
// and what "idle" waits for: the HTTP client's requests and the chat service's work.
class AutomationCommands {
  public:
    static void install();
};
