#pragma once

#include <string>

#include "platform/ui/browsing/WebBrowserViewController.h"

// The app's in-app browser, opened by class name with the page's address as the argument
// (adverts, the settings' about and help pages, links in posts). Its back button wears the
// app's back arrow.
class webViewController : public ui::WebBrowserViewController {
  public:
    using ui::WebBrowserViewController::WebBrowserViewController;
    std::string className() const override { return "webViewController"; }

    // Makes the screen available to ScreenRegistry under its class name; the argument is the
    // address (a string).
    static void registerScreen();

  protected:
    void didCreate() override;
};
