#include "src/common/help/UrlFunctions.h"

#include <QDesktopServices>
#include <QProcess>
#include <QUrl>

#include "platform/core/Log.h"
#include "src/common/help/CreationUIItemHelper.h"

namespace {

URLOpener& currentOpener() {
    static URLOpener opener;
    return opener;
}

// Whether the desktop names an application for the scheme. When that cannot be asked, the
// desktop services decide.
bool hasSchemeHandler(const QString& scheme) {
    QProcess query;
    query.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"),
                                             QStringLiteral("x-scheme-handler/") + scheme});
    if (!query.waitForStarted(1000) || !query.waitForFinished(2000)) return true;
    return !query.readAllStandardOutput().trimmed().isEmpty();
}

// The desktop hands an address to its opener even when nothing will take it (a "tel:" link
// then goes nowhere), so other schemes than the web's go only where a handler is named.
bool openOnDesktop(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    const bool web = scheme == "http" || scheme == "https" || scheme == "file";
    if (!web && !hasSchemeHandler(scheme)) {
        core::debugLog("nothing on this computer opens " + scheme.toStdString() + " addresses");
        return false;
    }
    return QDesktopServices::openUrl(url);
}

}  // namespace

std::optional<std::string> urlFromString(const core::Value& text) {
    if (isEmptyString(text)) return std::nullopt;
    const std::string& address = text.str();
    QUrl url(QString::fromUtf8(address.data(), static_cast<qsizetype>(address.size())), QUrl::StrictMode);
    if (!url.isValid()) return std::nullopt;
    return address;
}

bool openURLString(const std::string& text) {
    auto url = urlFromString(core::Value(text));
    if (!url) {
        core::debugLog("cannot open the URL " + text);
        return false;
    }
    if (currentOpener()) return currentOpener()(*url);
    if (openOnDesktop(QUrl(QString::fromStdString(*url)))) return true;
    core::debugLog("the desktop did not open " + *url);
    return false;
}

void setURLOpener(URLOpener opener) {
    currentOpener() = std::move(opener);
}

bool hasURLOpener() {
    return static_cast<bool>(currentOpener());
}
