#pragma once

#include <functional>
#include <memory>
#include <string>

namespace push {

// The desktop's notification banners, what stands in for the banner a phone shows for a push
// while the app is in the background: org.freedesktop.Notifications on the session bus (or on
// the bus a test names). A banner goes without waiting for the answer; where no notification
// service answers, nothing shows and the app goes on (the debug log says so once). A click on a
// banner (its default action) runs what the banner was shown with. Main thread only.
class DesktopNotifications {
  public:
    static constexpr const char* kService = "org.freedesktop.Notifications";
    static constexpr const char* kPath = "/org/freedesktop/Notifications";
    // A banner's text and title are cut to this many characters, with "…" in place of the rest.
    static constexpr int kTextLimit = 200;
    static constexpr int kTitleLimit = 80;

    static DesktopNotifications& shared();
    DesktopNotifications();
    ~DesktopNotifications();
    DesktopNotifications(const DesktopNotifications&) = delete;
    DesktopNotifications& operator=(const DesktopNotifications&) = delete;

    // The name banners show under (the app's).
    void setApplicationName(const std::string& name);
    // The picture banners show beside it: a file's path, or empty for none.
    void setApplicationIcon(const std::string& path);
    // The bus at that address instead of the session bus; empty: the session bus again.
    void useBus(const std::string& address);

    // Shows a banner: the title and the text escaped for the services that read markup in them,
    // cut to kTitleLimit and kTextLimit; the title without the controls that turn text around.
    // `clicked` runs when the user clicks the banner.
    void show(const std::string& title, const std::string& text, std::function<void()> clicked = {});
    // Banners whose answer has not come back yet.
    int pending() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

}  // namespace push
