/*
 * Reads the app's settings from a JSON text, checks them and holds the one shared copy. load()
 * reads a file, has parse() fill a fresh AppConfig, and publishes it through setShared() only if
 * nothing was wrong. The small read functions share one convention: an empty answer means success
 * or a missing key, and any other answer is the error text, which travels unchanged up to load(),
 * where the file path is added.
 */
#include "src/common/help/AppConfig.h"

#include <cstdlib>
#include <utility>

#include "platform/core/AppHome.h"
#include "platform/core/FileUtils.h"
#include "platform/core/Json.h"
#include "platform/core/Value.h"

namespace {

AppConfig& sharedConfig() {
    // Built on first use with the member defaults, so shared() has usable values even before
    // load() has run or after it has failed.
    static AppConfig config;
    return config;
}

bool isPrintableAscii(const std::string& text) {
    // Bytes are taken as unsigned, so those of non-ASCII UTF-8 characters are 128 or more and fail
    // the upper bound. A space (0x20) passes, while a tab or a line break does not.
    for (unsigned char c : text) {
        if (c < 0x20 || c > 0x7e) return false;
    }
    return true;
}

// Copies a text member when present; answers an error text when it is not a string.
std::string readText(const core::Value& object, const char* key, std::string& out) {
    if (!object.contains(key)) return {};
    core::Value value = object.get(key);
    if (!value.isString()) return std::string("\"") + key + "\" must be a text";
    out = value.str();
    return {};
}

std::string readTextList(const core::Value& object, const char* key, std::vector<std::string>& out) {
    if (!object.contains(key)) return {};
    core::Value value = object.get(key);
    std::vector<std::string> texts;
    // Stops at the first element that is not a text. The list of texts is then shorter than the
    // array, which is how the check below detects the bad element.
    for (std::size_t i = 0; value.isArray() && i < value.size(); ++i) {
        if (!value.at(i).isString()) break;
        texts.push_back(value.at(i).str());
    }
    if (!value.isArray() || texts.size() != value.size())
        return std::string("\"") + key + "\" must be a list of texts";
    // Reached only when the whole list is good, so a bad list leaves `out` untouched. An empty
    // array is valid and replaces the earlier list with an empty one.
    out = std::move(texts);
    return {};
}

// A whole number from `low` to `high` under `key`; `what` names it in the error.
std::string readWholeNumber(const core::Value& object, const char* key, int low, int high, const char* what,
                            int& out) {
    if (!object.contains(key)) return {};
    core::Value value = object.get(key);
    // The range is checked on the wide value before the cast to int, so a huge number is refused
    // instead of being cut down to one that looks valid.
    if (!value.isInteger() || value.toInt() < low || value.toInt() > high) {
        return std::string("\"") + key + "\" must be " + what + " from " + std::to_string(low) + " to " +
               std::to_string(high);
    }
    out = static_cast<int>(value.toInt());
    return {};
}

std::string readPort(const core::Value& object, const char* key, int& out) {
    return readWholeNumber(object, key, 1, 65535, "a port number", out);
}

}  // namespace

std::string AppConfig::serverBaseUrl() const {
    return "http://" + serverHost + ":" + std::to_string(serverPort);
}

std::string AppConfig::resolvedUrl(const std::string& address) const {
    return address.starts_with("/") ? serverBaseUrl() + address : address;
}

std::string AppConfig::parse(const std::string& text, AppConfig& out) {
    core::Value object = core::json::parse(text);
    if (!object.isDictionary()) return "the configuration is not a JSON object";

    // Work happens on a copy of `out`: missing keys keep the values the caller passed in, and an
    // error halfway through leaves `out` exactly as it was.
    AppConfig config = out;
    // Pairs each JSON key with the member it fills. A new text setting needs a row here, otherwise
    // its key in the file is silently ignored.
    const std::pair<const char*, std::string*> texts[] = {
        {"serverHost", &config.serverHost},
        {"requestSalt", &config.requestSalt},
        {"chatPassword", &config.chatPassword},
        {"chatAppKey", &config.chatAppKey},
        {"chatHost", &config.chatHost},
        {"chatDomain", &config.chatDomain},
        {"chatCertificates", &config.chatCertificates},
        {"shareAppKey", &config.shareAppKey},
        {"wechatAppId", &config.wechatAppId},
        {"wechatAppSecret", &config.wechatAppSecret},
        {"qqAppId", &config.qqAppId},
        {"qqAppKey", &config.qqAppKey},
        {"servicePhone", &config.servicePhone},
        {"keychainService", &config.keychainService},
        {"keychainAccount", &config.keychainAccount},
        {"mapTileUrl", &config.mapTileUrl},
        {"mapAttribution", &config.mapAttribution},
        {"reverseGeocoderUrl", &config.reverseGeocoderUrl},
        {"positionFile", &config.positionFile},
    };
    for (const auto& [key, field] : texts) {
        if (auto error = readText(object, key, *field); !error.empty()) return error;
    }
    if (auto error = readPort(object, "serverPort", config.serverPort); !error.empty()) return error;
    if (auto error = readPort(object, "chatPort", config.chatPort); !error.empty()) return error;
    if (auto error = readWholeNumber(object, "chatTimeoutSeconds", 0, 600, "a number of seconds",
                                     config.chatTimeoutSeconds);
        !error.empty())
        return error;
    if (auto error = readTextList(object, "photoFolders", config.photoFolders); !error.empty()) return error;

    // These checks run after all keys are read, so they also cover values that were kept because
    // the file did not mention them.
    if (config.serverHost.empty()) return "\"serverHost\" must not be empty";
    // size() counts bytes. Since the second test admits only ASCII, 15 bytes are also 15
    // characters.
    if (config.requestSalt.size() != 15 || !isPrintableAscii(config.requestSalt)) {
        return "\"requestSalt\" must be 15 printable ASCII characters";
    }
    out = std::move(config);
    return {};
}

std::string AppConfig::load(const std::string& path) {
    if (path.empty()) return "no configuration file was found";
    auto text = core::files::readAll(path);
    if (!text) return "cannot read the configuration file " + path;
    // Starts from the built-in defaults, not from the shared configuration, so a second load()
    // does not inherit settings from the first file.
    AppConfig config;
    if (auto error = parse(*text, config); !error.empty()) {
        return "invalid configuration file " + path + ": " + error;
    }
    setShared(config);
    return {};
}

std::string AppConfig::defaultPath() {
    // A variable that is set but empty counts as not set. After it, config.json is preferred, and
    // config.example.json is the last resort; load() reports an empty path as an error.
    if (const char* env = std::getenv("PARENTS_CONFIG"); env && *env) return env;
    if (auto own = core::Resources::path("config.json"); !own.empty()) return own;
    return core::Resources::path("config.example.json");
}

const AppConfig& AppConfig::shared() {
    return sharedConfig();
}

void AppConfig::setShared(const AppConfig& config) {
    // Assigns into the existing object, so references obtained earlier from shared() see the new
    // values.
    sharedConfig() = config;
}
