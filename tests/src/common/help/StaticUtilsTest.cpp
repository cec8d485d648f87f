/*
 * Checks two helpers: one reads colour texts, the other gives a device identifier that is kept in
 * the keychain. The identifier tests change the keychain item directly to see when a new one is
 * made.
 */
#include "src/common/help/StaticUtils.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QString>

#include "platform/core/UserDefaults.h"
#include "src/common/help/AppConfig.h"
#include "src/common/help/ColorFunctions.h"

namespace {

// Channels as the colour texts read them, in single precision.
void expectColor(ui::Color actual, ui::Color expected, const char* text) {
    EXPECT_NEAR(actual.r, expected.r, 1e-6) << text;
    EXPECT_NEAR(actual.g, expected.g, 1e-6) << text;
    EXPECT_NEAR(actual.b, expected.b, 1e-6) << text;
    EXPECT_NEAR(actual.a, expected.a, 1e-6) << text;
}

TEST(ParseColor, SixAndEightDigitForms) {
    expectColor(StaticUtils::parseColor("#3bc999"), ui::Color::rgb255(0x3b, 0xc9, 0x99), "#3bc999");
    // With eight digits the first pair is alpha: 0x80 is 128, and 128 / 255 is about 0.502.
    expectColor(StaticUtils::parseColor("#803bc999"), ui::Color::rgb255(0x3b, 0xc9, 0x99, 128 / 255.0),
                "#803bc999");
    expectColor(StaticUtils::parseColor("#231815"), ui::Color::rgb255(0x23, 0x18, 0x15), "#231815");
    expectColor(StaticUtils::parseColor("#FFFFFF"), ui::Color::whiteColor(), "#FFFFFF");
}

TEST(ParseColor, AnythingElseIsBlack) {
    // The # is required, and so are exactly six or eight digits: five and seven both fall back to
    // black.
    for (const char* text : {"3bc999", "", "#", "#3bc99", "#3bc9990", "red"}) {
        EXPECT_EQ(StaticUtils::parseColor(text), ui::Color::black()) << text;
    }
}

TEST(GetDeviceID, StableUntilTheKeychainItemGoes) {
    const std::string first = StaticUtils::getDeviceID();
    const QRegularExpression uuid(
        QRegularExpression::anchoredPattern("[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}"));
    EXPECT_TRUE(uuid.match(QString::fromStdString(first)).hasMatch()) << first;
    EXPECT_EQ(StaticUtils::getDeviceID(), first);

    const AppConfig& config = AppConfig::shared();
    EXPECT_EQ(core::Keychain::password(config.keychainService, config.keychainAccount), first);
    // With the item gone the next call must make a new identifier, so none may be remembered in
    // memory.
    core::Keychain::remove(config.keychainService, config.keychainAccount);
    const std::string second = StaticUtils::getDeviceID();
    EXPECT_NE(second, first);
    EXPECT_EQ(StaticUtils::getDeviceID(), second);

    // A stored text of "(null)" counts as no identifier and is not handed out.
    core::Keychain::setPassword(config.keychainService, config.keychainAccount, "(null)");
    EXPECT_NE(StaticUtils::getDeviceID(), "(null)");
}

}  // namespace
