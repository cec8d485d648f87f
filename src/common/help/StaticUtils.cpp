#include "src/common/help/StaticUtils.h"

#include <QUuid>
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "platform/core/AppHome.h"
#include "platform/core/Strings.h"
#include "platform/core/UserDefaults.h"
#include "src/common/help/AppConfig.h"
#include "src/common/help/BundleVersion.h"
#include "src/common/help/ColorFunctions.h"
#include "src/common/help/Validators.h"
#include "src/common/help/WholeMatch.h"

namespace {

std::string defaultsText(std::string_view key, const std::string& fallback) {
    core::Value value = core::UserDefaults::standard().objectForKey(key);
    if (value.isNull()) return fallback;
    return value.isString() ? value.str() : value.description();
}

long long defaultsInteger(std::string_view key, long long fallback) {
    core::Value value = core::UserDefaults::standard().objectForKey(key);
    if (value.isNull()) return fallback;
    if (value.isString()) return std::strtoll(value.str().c_str(), nullptr, 10);
    return value.toInt(fallback);
}

std::vector<std::string> numberedTexts(int from, int to, const std::string& unit) {
    std::vector<std::string> texts;
    for (int n = from; n <= to; ++n) texts.push_back(std::to_string(n) + unit);
    return texts;
}

}  // namespace

std::string StaticUtils::getDeviceID() {
    const AppConfig& config = AppConfig::shared();
    auto stored = core::Keychain::password(config.keychainService, config.keychainAccount);
    if (stored && !stored->empty() && *stored != "(null)") return *stored;
    std::string fresh = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString();
    core::Keychain::setPassword(config.keychainService, config.keychainAccount, fresh);
    return fresh;
}

ui::Color StaticUtils::parseColor(const std::string& text) {
    return colorFromHexText(text, 1, true);
}

std::string StaticUtils::StringToJSONString(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::string_view rest = std::string_view(text).substr(i, 3);
        if (rest == "%22") {
            out += '"';
        } else if (rest == "%7B") {
            out += '{';
        } else if (rest == "%7D") {
            out += '}';
        } else {
            out += text[i];
            continue;
        }
        i += 2;
    }
    return out;
}

std::string StaticUtils::appDocDir() {
    return core::AppHome::documents();
}

std::string StaticUtils::appResourceDir() {
    return core::Resources::root();
}

std::string StaticUtils::getDocumentPath() {
    return core::AppHome::root() + "/Documents";
}

bool StaticUtils::isNumber(const core::Value& text) {
    return text.isString() && help::wholeMatch(text.str(), "(?:[1-9][0-9]*(?:\\.[0-9]+)?|0\\.(?!0+$)[0-9]+)");
}

bool StaticUtils::checkEmptyString(const core::Value& text) {
    if (!text.isString()) return false;
    return text.str().find_first_not_of(" \t\n\r\v\f") != std::string::npos;
}

core::Value StaticUtils::checkStr(const core::Value& value) {
    return value.isNull() ? core::Value("") : value;
}

bool StaticUtils::validateMobile(const std::string& text) {
    return help::wholeMatch(text, "1[3-8]+\\d{9}");
}

bool StaticUtils::validateEmail(const std::string& text) {
    return isValidEmail(text);
}

std::string StaticUtils::getUserId() {
    return defaultsText("userId", "10292");
}
std::string StaticUtils::getUserName() {
    return defaultsText("userName", "");
}
std::string StaticUtils::getArea() {
    return defaultsText("UserArea", "北京");
}
std::string StaticUtils::getLongitude() {
    return defaultsText("Longitude", "116.40");
}
std::string StaticUtils::getLatitude() {
    return defaultsText("Latitude", "39.90");
}
std::string StaticUtils::getCompanyId() {
    return defaultsText("companyId", "");
}
std::string StaticUtils::getEvaluation() {
    return defaultsText("Evaluation", "");
}
std::string StaticUtils::getExtrainfo() {
    return defaultsText("Extrainfo", "");
}
std::string StaticUtils::getUserStatus() {
    return defaultsText("userStatus", "0");
}
bool StaticUtils::checkLogin() {
    return defaultsInteger("userLogin", 0) > 0;
}
bool StaticUtils::checkRegister() {
    return defaultsInteger("userReg", 0) > 0;
}
long long StaticUtils::getUserSex() {
    return defaultsInteger("userSex", 0);
}
long long StaticUtils::getLoginType() {
    return defaultsInteger("regType", 1);
}

std::string StaticUtils::getNickName() {
    std::string name = defaultsText("userName", "(null)");
    return name == "(null)" ? "家长" : name;
}

std::string StaticUtils::GetCurVer() {
    return bundleVersion();
}

std::string StaticUtils::getCurrentVer() {
    std::string version = bundleVersion();
    return version.empty() ? "V1.0" : "V" + version;
}

std::vector<std::string> StaticUtils::getWeight() {
    return numberedTexts(30, 120, "kg");
}
std::vector<std::string> StaticUtils::getHeight() {
    return numberedTexts(150, 230, "cm");
}
