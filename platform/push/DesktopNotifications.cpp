/*
 * Sends banners as asynchronous Notify calls over D-Bus and routes the user's clicks back to the
 * callbacks given with them. show() picks the bus, subscribes to the service's signals, sends the
 * call and returns; the reply, handled later on the event loop, carries the id under which the
 * callback is put in `clicks`. The state lives in Impl, and useBus() clears whatever belongs to
 * the old bus before it stores the new address.
 */
#include "platform/push/DesktopNotifications.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include "platform/core/Log.h"
#include "platform/core/Utf8.h"
#include "platform/push/BannerClicks.h"

namespace push {

namespace {

// Qt keeps its connections in a table by name, so bus() can look the private one up again and
// closePrivateBus() can drop it with nothing but this name.
constexpr const char* kConnectionName = "parents-desktop-notifications";

// Services that read markup in a banner's title or text would take "<" and "&" from a message
// (or a name) as theirs.
QString escapedMarkup(const QString& text) {
    return text.toHtmlEscaped();
}

// Counts code points, not QString's UTF-16 units, so a surrogate pair is never split. With a limit
// of 80, a text of 81 code points becomes its first 80 plus the ellipsis; one of 80 comes back
// unchanged.
QString cut(const QString& text, int limit) {
    const QList<uint> codePoints = text.toUcs4();
    if (codePoints.size() <= limit) return text;
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(codePoints.constData()), limit) +
           QChar(0x2026);
}

}  // namespace

struct DesktopNotifications::Impl {
    std::string applicationName;
    std::string applicationIcon;
    std::string address;
    bool privateBusOpen = false;
    // Whether the service's signals of clicks and closings reach `clicks` on the bus in use.
    bool listening = false;
    BannerClicks clicks;
    bool unreachableLogged = false;
    // Raised when show() sends a call and lowered when its reply, good or bad, is handled; a
    // show() that finds no connection leaves it alone.
    int pending = 0;
    // Parent of the reply watchers and receiver of their signals. It is declared last so that it
    // is destroyed first, taking unfinished watchers with it while the members their handlers use
    // still exist.
    QObject context;

    QDBusConnection bus() {
        if (address.empty()) return QDBusConnection::sessionBus();
        // The private bus is opened on first use only; later calls get the same connection by name
        // until closePrivateBus() clears the flag.
        if (!privateBusOpen) {
            privateBusOpen = true;
            return QDBusConnection::connectToBus(QString::fromStdString(address), kConnectionName);
        }
        return QDBusConnection(kConnectionName);
    }

    // Hears the service's answers to the user's clicks, once per bus.
    void listen(QDBusConnection& bus) {
        if (listening) return;
        // Stays false unless both signals were connected, and then the next show() tries again.
        listening =
            bus.connect(kService, kPath, kService, "ActionInvoked", &clicks,
                        SLOT(actionInvoked(uint, QString))) &&
            bus.connect(kService, kPath, kService, "NotificationClosed", &clicks, SLOT(closed(uint, uint)));
    }

    // Banner ids mean something only to the service that gave them, so the remembered clicks go on
    // any change of bus, even when no private connection was open.
    void closePrivateBus() {
        listening = false;
        clicks.clear();
        if (!privateBusOpen) return;
        QDBusConnection::disconnectFromBus(kConnectionName);
        privateBusOpen = false;
    }

    void unreachable(const std::string& why) {
        if (unreachableLogged) return;
        unreachableLogged = true;
        core::debugLog("desktop notifications: " + why + "; banners stay unshown");
    }
};

DesktopNotifications& DesktopNotifications::shared() {
    static DesktopNotifications instance;
    return instance;
}

DesktopNotifications::DesktopNotifications() : d_(std::make_unique<Impl>()) {}

DesktopNotifications::~DesktopNotifications() {
    // The private connection sits in Qt's table, not in Impl, so it would outlive this object if
    // it were not closed here.
    d_->closePrivateBus();
}

void DesktopNotifications::setApplicationName(const std::string& name) {
    d_->applicationName = name;
}

void DesktopNotifications::setApplicationIcon(const std::string& path) {
    d_->applicationIcon = path;
}

void DesktopNotifications::useBus(const std::string& address) {
    // Needs the old address, so it comes before the assignment below. A private bus takes no such
    // step, as its connection is dropped as a whole.
    if (d_->listening && d_->address.empty()) {
        // Off the session bus: its clicks are no longer this app's to hear.
        QDBusConnection bus = QDBusConnection::sessionBus();
        // The arguments have to match those given in listen(), or Qt finds no connection to
        // remove.
        bus.disconnect(kService, kPath, kService, "ActionInvoked", &d_->clicks,
                       SLOT(actionInvoked(uint, QString)));
        bus.disconnect(kService, kPath, kService, "NotificationClosed", &d_->clicks,
                       SLOT(closed(uint, uint)));
    }
    d_->closePrivateBus();
    d_->address = address;
    d_->unreachableLogged = false;
}

void DesktopNotifications::show(const std::string& title, const std::string& text,
                                std::function<void()> clicked) {
    QDBusConnection bus = d_->bus();
    if (!bus.isConnected()) {
        d_->unreachable("no session bus (" + bus.lastError().message().toStdString() + ")");
        return;
    }
    d_->listen(bus);
    // The default action is the click on the banner itself; its label shows on few desktops.
    const QStringList actions =
        clicked ? QStringList{BannerClicks::kDefaultAction, QStringLiteral("查看")} : QStringList();
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kService, "Notify");
    QVariantMap hints;
    hints.insert("category", QString("im.received"));
    // The service expects this hint as a byte, which is why it is a uchar; a plain int would
    // travel as another D-Bus type. 1 is normal urgency.
    hints.insert("urgency", QVariant::fromValue(uchar(1)));
    // The order and types of the arguments are Notify's signature: 0 asks for a new banner rather
    // than replacing one, and -1 leaves the display time to the service. Texts are cut before they
    // are escaped, so that an entity such as "&amp;" is not cut in half and does not use up the
    // limit.
    call << QString::fromStdString(d_->applicationName) << uint(0)
         << QString::fromStdString(d_->applicationIcon)
         << escapedMarkup(cut(QString::fromStdString(core::withoutDirectionControls(title)), kTitleLimit))
         << escapedMarkup(cut(QString::fromStdString(text), kTextLimit)) << actions << hints << int(-1);
    ++d_->pending;
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), &d_->context);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, &d_->context,
                     [impl = d_.get(), clicked = std::move(clicked)](QDBusPendingCallWatcher* finished) {
                         --impl->pending;
                         const QDBusPendingReply<uint> reply = *finished;
                         // The banner's id is known only from this reply, so the callback can't be
                         // stored any earlier; on an error it is dropped.
                         if (reply.isError())
                             impl->unreachable(reply.error().message().toStdString());
                         else if (clicked)
                             impl->clicks.remember(reply.value(), clicked);
                         // The watcher is still emitting its signal here, so it must not be
                         // deleted directly.
                         finished->deleteLater();
                     });
}

int DesktopNotifications::pending() const {
    return d_->pending;
}

}  // namespace push
