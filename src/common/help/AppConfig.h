#pragma once

#include <string>
#include <vector>

// Deployment settings and secrets, read from one JSON file at start-up. Nothing here is a
// literal anywhere else in the code.
class AppConfig {
  public:
    std::string serverHost = "127.0.0.1";
    int serverPort = 8080;
    std::string requestSalt = "sample-salt-015";  // 15 printable ASCII characters
    std::string chatPassword = "sample-chat-password";
    std::string chatAppKey = "sample#parents";
    std::string chatHost = "127.0.0.1";
    int chatPort = 5222;
    std::string chatDomain = "localhost";
    // A PEM file of certificates the chat connection trusts besides the system's (a private
    // server's own); empty for none.
    std::string chatCertificates;
    // How long the chat server has to answer a login or a request, in seconds; 0 keeps the
    // chat connection's own limit, made for a phone's network.
    int chatTimeoutSeconds = 0;
    std::string shareAppKey = "sample-share-key";
    std::string wechatAppId = "wx0000000000000000";
    std::string wechatAppSecret = "sample-wechat-secret";
    std::string qqAppId = "100000000";
    std::string qqAppKey = "sample-qq-key";
    std::string servicePhone = "400-000-0000";
    std::string keychainService = "parents.device";
    std::string keychainAccount = "deviceid";
    // Folders read as part of the photo library besides the user's pictures folder.
    std::vector<std::string> photoFolders;
    // The map: a tile server's address with {z}, {x} and {y}, the credit it asks for, and a
    // Nominatim-style reverse geocoding endpoint; an address starting with "/" is on the app's
    // server. An NMEA file replayed as the position where the machine has none (empty: the
    // system's position).
    std::string mapTileUrl = "/map/tiles/{z}/{x}/{y}.png";
    std::string mapAttribution = "地图：示例服务器";
    std::string reverseGeocoderUrl = "/map/reverse";
    std::string positionFile;

    // An address of the configuration as the app asks it: one starting with "/" is on the
    // app's server.
    std::string resolvedUrl(const std::string& address) const;

    // "http://<serverHost>:<serverPort>", the root of the gateway and of the server's web pages.
    std::string serverBaseUrl() const;

    // Parses a configuration text; keys that are missing keep their defaults. Answers the empty
    // text on success, otherwise what is wrong with it.
    static std::string parse(const std::string& text, AppConfig& out);

    // Reads the file and makes it the shared configuration. Answers the empty text on success,
    // otherwise an error text for the user (the shared configuration is then left unchanged).
    static std::string load(const std::string& path);

    // $PARENTS_CONFIG when set, otherwise the configuration in the bundled resources.
    static std::string defaultPath();

    static const AppConfig& shared();
    static void setShared(const AppConfig& config);
};
