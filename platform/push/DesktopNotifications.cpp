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

namespace push {

namespace {

constexpr const char* kConnectionName = "parents-desktop-notifications";

// Services that read markup in a banner's title or text would take "<" and "&" from a message
// (or a name) as theirs.
QString escapedMarkup(const QString& text) {
    return text.toHtmlEscaped();
}

QString cut(const QString& text, int limit) {
    const QList<uint> codePoints = text.toUcs4();
    if (codePoints.size() <= limit) return text;
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(codePoints.constData()), limit) +
           QChar(0x2026);
}

}  // namespace

struct DesktopNotifications::Impl {
    std::string applicationName;
    std::string address;
    bool privateBusOpen = false;
    bool unreachableLogged = false;
    int pending = 0;
    QObject context;

    QDBusConnection bus() {
        if (address.empty()) return QDBusConnection::sessionBus();
        if (!privateBusOpen) {
            privateBusOpen = true;
            return QDBusConnection::connectToBus(QString::fromStdString(address), kConnectionName);
        }
        return QDBusConnection(kConnectionName);
    }

    void closePrivateBus() {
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
    d_->closePrivateBus();
}

void DesktopNotifications::setApplicationName(const std::string& name) {
    d_->applicationName = name;
}

void DesktopNotifications::useBus(const std::string& address) {
    d_->closePrivateBus();
    d_->address = address;
    d_->unreachableLogged = false;
}

void DesktopNotifications::show(const std::string& title, const std::string& text) {
    QDBusConnection bus = d_->bus();
    if (!bus.isConnected()) {
        d_->unreachable("no session bus (" + bus.lastError().message().toStdString() + ")");
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kService, "Notify");
    QVariantMap hints;
    hints.insert("category", QString("im.received"));
    hints.insert("urgency", QVariant::fromValue(uchar(1)));
    call << QString::fromStdString(d_->applicationName) << uint(0) << QString()
         << escapedMarkup(cut(QString::fromStdString(core::withoutDirectionControls(title)), kTitleLimit))
         << escapedMarkup(cut(QString::fromStdString(text), kTextLimit)) << QStringList() << hints << int(-1);
    ++d_->pending;
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), &d_->context);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, &d_->context,
                     [impl = d_.get()](QDBusPendingCallWatcher* finished) {
                         --impl->pending;
                         const QDBusPendingReply<uint> reply = *finished;
                         if (reply.isError()) impl->unreachable(reply.error().message().toStdString());
                         finished->deleteLater();
                     });
}

int DesktopNotifications::pending() const {
    return d_->pending;
}

}  // namespace push
