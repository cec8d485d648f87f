#pragma once

#include <string>
#include <vector>

#include "platform/core/Value.h"
#include "platform/ui/base/Color.h"

// Shared small utilities (class methods only).
class StaticUtils {
  public:
    // The device identifier: an upper-case UUID kept in the keychain under the configured service
    // and account, made on first use and never changed by the app.
    static std::string getDeviceID();

    // "#rrggbb" → opaque, "#aarrggbb" → with that alpha (colorFromHexText); anything else → black.
    static ui::Color parseColor(const std::string& text);

    // "%22", "%7B", "%7D" back to '"', '{', '}'.
    static std::string StringToJSONString(const std::string& text);

    static std::string appDocDir();
    static std::string appResourceDir();
    static std::string getDocumentPath();

    // A positive decimal number without leading zeros; false for anything but a string.
    static bool isNumber(const core::Value& text);
    // Whether the text holds anything besides white space and line ends; false for a non-string.
    static bool checkEmptyString(const core::Value& text);
    // The empty text for null, otherwise the value itself.
    static core::Value checkStr(const core::Value& value);
    static bool validateMobile(const std::string& text);
    static bool validateEmail(const std::string& text);

    // Texts from the user-defaults store, with fixed defaults when absent.
    static std::string getUserId();
    static std::string getUserName();
    static std::string getArea();
    static std::string getLongitude();
    static std::string getLatitude();
    static std::string getCompanyId();
    static std::string getEvaluation();
    static std::string getExtrainfo();
    static std::string getUserStatus();
    static bool checkLogin();
    static bool checkRegister();
    static long long getUserSex();
    static long long getLoginType();
    static std::string getNickName();

    static std::string GetCurVer();
    static std::string getCurrentVer();
    static std::vector<std::string> getWeight();
    static std::vector<std::string> getHeight();
};
