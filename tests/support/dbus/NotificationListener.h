#pragma once

#include <QDBusConnection>
#include <QVariantMap>
#include <memory>
#include <string>
#include <vector>

namespace testsupport {

// What a desktop's notification service does for a test: it takes the name
// org.freedesktop.Notifications on a bus and notes every banner asked of it (Notify), answering
// each with an id of its own; it answers GetCapabilities, GetServerInformation and
// CloseNotification too, and tells of a click on a banner as the service would. Calls are answered from the
// event loop of the thread that made it.
class NotificationListener {
  public:
    struct Banner {
        unsigned id = 0;
        std::string appName;
        unsigned replacesId = 0;
        std::string appIcon;
        std::string summary;
        std::string body;
        // Action keys and labels, in pairs.
        std::vector<std::string> actions;
        QVariantMap hints;
        int expireTimeout = 0;
    };

    // Listens on the bus at that address; listening() says whether it got the name.
    explicit NotificationListener(const std::string& busAddress);
    ~NotificationListener();
    NotificationListener(const NotificationListener&) = delete;
    NotificationListener& operator=(const NotificationListener&) = delete;

    bool listening() const { return listening_; }
    const std::vector<Banner>& banners() const { return banners_; }
    // Runs the event loop until `count` banners have come (at most timeoutMs); true when they did.
    bool waitForBanners(std::size_t count, int timeoutMs = 30000);
    // What the service says when the user clicks a banner: its default action was invoked.
    void clickBanner(unsigned id);

  private:
    class Service;
    friend class Service;

    std::string connectionName_;
    std::unique_ptr<Service> service_;
    bool listening_ = false;
    std::vector<Banner> banners_;
};

}  // namespace testsupport
