/*
 * Supplies a lasting device identifier and a shortcut from text to colour.
 */
#include "src/common/help/StaticUtils.h"

#include <QUuid>

#include "platform/core/UserDefaults.h"
#include "src/common/help/AppConfig.h"
#include "src/common/help/ColorFunctions.h"

std::string StaticUtils::getDeviceID() {
    const AppConfig& config = AppConfig::shared();
    auto stored = core::Keychain::password(config.keychainService, config.keychainAccount);
    // An empty entry or the literal text "(null)" counts as no identifier, so a fresh one is made
    // and written under the same service and account.
    if (stored && !stored->empty() && *stored != "(null)") return *stored;
    std::string fresh = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString();
    core::Keychain::setPassword(config.keychainService, config.keychainAccount, fresh);
    return fresh;
}

ui::Color StaticUtils::parseColor(const std::string& text) {
    return colorFromHexText(text, 1, true);
}
