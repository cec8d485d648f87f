/*
 * Plays the desktop's notification service on a given bus. Messages to the registered path reach
 * Service::handleMessage, which answers them and appends each Notify to the owner's banners_.
 * waitForBanners runs the event loop that delivers those messages, and clickBanner sends a signal
 * back over the same named connection.
 */
#include "tests/support/dbus/NotificationListener.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVirtualObject>
#include <QStringList>
#include <atomic>

#include "tests/support/EventLoop.h"

namespace testsupport {

namespace {

constexpr const char* kService = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";

}  // namespace

class NotificationListener::Service : public QDBusVirtualObject {
  public:
    explicit Service(NotificationListener& owner) : owner_(owner) {}

    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        // False tells Qt the message wasn't handled here, so other interfaces on this path are
        // left to it.
        if (message.interface() != kService) return false;
        const QString member = message.member();
        const QList<QVariant> args = message.arguments();
        // A Notify with another number of arguments falls through to the UnknownMethod error.
        if (member == "Notify" && args.size() == 8) {
            Banner banner;
            // Ids start at 1, as the notification specification doesn't allow 0. A banner that
            // replaces another gets a new id and an entry of its own too.
            banner.id = ++lastId_;
            banner.appName = args[0].toString().toStdString();
            banner.replacesId = args[1].toUInt();
            banner.appIcon = args[2].toString().toStdString();
            banner.summary = args[3].toString().toStdString();
            banner.body = args[4].toString().toStdString();
            for (const QString& action : args[5].toStringList())
                banner.actions.push_back(action.toStdString());
            // The hints arrive as a still packed D-Bus map, which the cast unpacks.
            banner.hints = qdbus_cast<QVariantMap>(args[6]);
            banner.expireTimeout = args[7].toInt();
            owner_.banners_.push_back(banner);
            connection.send(message.createReply(QVariant::fromValue(banner.id)));
        } else if (member == "GetCapabilities") {
            connection.send(message.createReply(QStringList{"body", "body-markup"}));
        } else if (member == "GetServerInformation") {
            connection.send(message.createReply(QList<QVariant>{"test listener", "parents", "1", "1.2"}));
        } else if (member == "CloseNotification") {
            connection.send(message.createReply());
        } else {
            connection.send(message.createErrorReply("org.freedesktop.DBus.Error.UnknownMethod",
                                                     "not a method of this listener: " + member));
        }
        return true;
    }

  private:
    NotificationListener& owner_;
    unsigned lastId_ = 0;
};

NotificationListener::NotificationListener(const std::string& busAddress) {
    static std::atomic<int> made{0};
    // Qt keeps connections by name, so a number in each name gives every listener a connection of
    // its own.
    connectionName_ = "notification-listener-" + std::to_string(++made);
    QDBusConnection bus = QDBusConnection::connectToBus(QString::fromStdString(busAddress),
                                                        QString::fromStdString(connectionName_));
    if (!bus.isConnected()) return;
    service_ = std::make_unique<Service>(*this);
    // The object is in place before the name is taken, so a client that sees the name finds
    // something to answer it.
    listening_ = bus.registerVirtualObject(kPath, service_.get()) && bus.registerService(kService);
}

NotificationListener::~NotificationListener() {
    // Done while service_ still exists, as members are destroyed after this body.
    QDBusConnection::disconnectFromBus(QString::fromStdString(connectionName_));
}

// Counts from the listener's construction: after one banner, waiting for the next needs a count of
// 2.
bool NotificationListener::waitForBanners(std::size_t count, int timeoutMs) {
    return waitUntil([&] { return banners_.size() >= count; }, timeoutMs);
}

void NotificationListener::clickBanner(unsigned id) {
    QDBusMessage signal = QDBusMessage::createSignal(kPath, kService, "ActionInvoked");
    // The signal carries an unsigned 32-bit id and then the action key, so the type of the id
    // matters.
    signal << QVariant::fromValue(uint(id)) << QString("default");
    QDBusConnection(QString::fromStdString(connectionName_)).send(signal);
}

}  // namespace testsupport
