#include "src/common/help/UrlFunctions.h"

#include <QDesktopServices>
#include <QUrl>

#include "platform/core/Log.h"
#include "src/common/help/CreationUIItemHelper.h"

namespace {

URLOpener& currentOpener() {
    static URLOpener opener;
    return opener;
}

}  // namespace

std::optional<std::string> urlFromString(const core::Value& text) {
    if (isEmptyString(text)) return std::nullopt;
    const std::string& address = text.str();
    QUrl url(QString::fromUtf8(address.data(), static_cast<qsizetype>(address.size())), QUrl::StrictMode);
    if (!url.isValid()) return std::nullopt;
    return address;
}

void openURLString(const std::string& text) {
    auto url = urlFromString(core::Value(text));
    if (!url) {
        core::debugLog("cannot open the URL " + text);
        return;
    }
    if (currentOpener()) {
        currentOpener()(*url);
        return;
    }
    QDesktopServices::openUrl(QUrl(QString::fromStdString(*url)));
}

void setURLOpener(URLOpener opener) {
    currentOpener() = std::move(opener);
}
