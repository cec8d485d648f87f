/*
 * Reduces an address to scheme, host and port in one spelling, so that two addresses can be
 * compared by origin with plain equality.
 */
#include "platform/chat/UploadOrigin.h"

#include <QUrl>

namespace chat {

std::optional<UploadOrigin> UploadOrigin::of(const std::string& url) {
    const QUrl parsed(QString::fromStdString(url), QUrl::StrictMode);
    const QString scheme = parsed.scheme().toLower();
    if (!parsed.isValid() || (scheme != "http" && scheme != "https") || parsed.host().isEmpty() ||
        !parsed.userInfo().isEmpty())
        return std::nullopt;
    UploadOrigin origin;
    origin.scheme_ = scheme.toStdString();
    origin.host_ = parsed.host().toLower().toStdString();
    // An https address that names port 443 and one that names none give equal origins.
    origin.port_ = parsed.port(scheme == "https" ? 443 : 80);
    return origin;
}

bool UploadOrigin::contains(const std::string& url) const {
    const auto other = of(url);
    return other && *other == *this;
}

}  // namespace chat
