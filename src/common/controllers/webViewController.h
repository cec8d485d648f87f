#pragma once

#include <string>

#include "platform/ui/browsing/WebBrowserViewController.h"

// The app's in-app browser, opened by class name with the page's address as the argument
// (adverts, the settings' about and help pages, links in posts), and the viewer of the file
// manager's downloaded documents (a file URL): pages and text in the web view, PDF pages, other
// documents handed to the desktop's application for them. Its back button wears the app's back
// arrow.
class webViewController : public ui::WebBrowserViewController {
  public:
    using ui::WebBrowserViewController::WebBrowserViewController;
    std::string className() const override { return "webViewController"; }

    // Makes the screen available to ScreenRegistry under its class name; the argument is the
    // address (a string).
    static void registerScreen();

    // What the screen shows, and its fixed title ("" takes the page's own).
    const std::string& url() const { return address(); }
    const std::string& userTitle() const { return fixedTitle(); }

  protected:
    void didCreate() override;
    // Through the app's opener of addresses when one is set (tests set one), else the desktop.
    bool openElsewhere(const std::string& path) override;
};
