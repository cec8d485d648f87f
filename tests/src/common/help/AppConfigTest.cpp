/*
 * Checks how JSON text becomes an AppConfig and how a file becomes the process-wide configuration.
 * parse fills the object it is given and answers an error text, empty on success. load does the
 * same for a file and replaces what shared() returns only when the file is valid. defaultPath
 * picks the file, letting PARENTS_CONFIG go before the bundled example. The shared object and that
 * variable outlive a test, so the fixture restores the first and unsets the second.
 */
#include "src/common/help/AppConfig.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cstdlib>

#include "platform/core/FileUtils.h"

namespace {

class AppConfigTest : public ::testing::Test {
  protected:
    void SetUp() override { saved_ = AppConfig::shared(); }
    void TearDown() override {
        AppConfig::setShared(saved_);
        unsetenv("PARENTS_CONFIG");
    }
    // The returned path is good only while the fixture lives, since QTemporaryDir deletes its
    // folder when destroyed.
    std::string writeFile(const std::string& name, const std::string& text) {
        std::string path = dir_.path().toStdString() + "/" + name;
        core::files::writeAtomically(path, text);
        return path;
    }
    QTemporaryDir dir_;
    AppConfig saved_;
};

TEST_F(AppConfigTest, MissingKeysKeepTheirDefaults) {
    AppConfig config;
    // The salt here has exactly 15 characters. The other keys are left out, so they must equal
    // those of a fresh AppConfig.
    ASSERT_EQ(AppConfig::parse(R"({"serverHost":"10.0.0.2","requestSalt":"0123456789abcde"})", config), "");
    EXPECT_EQ(config.serverHost, "10.0.0.2");
    EXPECT_EQ(config.requestSalt, "0123456789abcde");
    EXPECT_EQ(config.serverPort, AppConfig().serverPort);
    EXPECT_EQ(config.chatDomain, AppConfig().chatDomain);
    EXPECT_EQ(config.serverBaseUrl(), "http://10.0.0.2:8080");
    EXPECT_EQ(config.chatCertificates, "") << "no extra certificates by default";
    // The same object is parsed into again and again. Keys absent from the new text keep their
    // earlier values, which is why the map addresses below still resolve to 10.0.0.2.
    ASSERT_EQ(AppConfig::parse(R"({"chatCertificates":"/srv/chat/ca.pem"})", config), "");
    EXPECT_EQ(config.chatCertificates, "/srv/chat/ca.pem");
    EXPECT_EQ(config.chatTimeoutSeconds, 0) << "the chat connection's own limit by default";
    ASSERT_EQ(AppConfig::parse(R"({"chatTimeoutSeconds":60})", config), "");
    EXPECT_EQ(config.chatTimeoutSeconds, 60);
    EXPECT_TRUE(config.photoFolders.empty()) << "only the pictures folder by default";
    ASSERT_EQ(AppConfig::parse(R"({"photoFolders":["/srv/photos","/media/camera"]})", config), "");
    EXPECT_EQ(config.photoFolders, (std::vector<std::string>{"/srv/photos", "/media/camera"}));
    // Map addresses starting with "/" are on the app's server; others are taken as they are.
    EXPECT_EQ(config.resolvedUrl(config.mapTileUrl), "http://10.0.0.2:8080/map/tiles/{z}/{x}/{y}.png");
    ASSERT_EQ(
        AppConfig::parse(
            R"({"mapTileUrl":"https://tiles.example.org/{z}/{x}/{y}.png","positionFile":"/srv/route.nmea"})",
            config),
        "");
    EXPECT_EQ(config.resolvedUrl(config.mapTileUrl), "https://tiles.example.org/{z}/{x}/{y}.png");
    EXPECT_EQ(config.resolvedUrl(config.reverseGeocoderUrl), "http://10.0.0.2:8080/map/reverse");
    EXPECT_EQ(config.positionFile, "/srv/route.nmea");
}

TEST_F(AppConfigTest, InvalidFilesAreReported) {
    // Types are not converted, so "8080" is no port. 70000 is above 65535, the highest port. The
    // second salt has 15 characters but 16 bytes in UTF-8, because é takes two.
    const char* bad[] = {
        "",
        "not json",
        R"(["serverHost"])",
        R"({"serverPort":"8080"})",
        R"({"serverPort":70000})",
        R"({"chatPort":1.5})",
        R"({"chatTimeoutSeconds":-1})",
        R"({"chatTimeoutSeconds":"60"})",
        R"({"serverHost":5})",
        R"({"serverHost":""})",
        R"({"requestSalt":"too-short"})",
        R"({"requestSalt":"fifteen chars\u00e9!"})",
        R"({"photoFolders":"/srv/photos"})",
        R"({"photoFolders":["/srv/photos",3]})",
    };
    for (const char* text : bad) {
        AppConfig config;
        // A marker that differs from the default, so a failed parse that reset the object or wrote
        // a host would show.
        config.serverHost = "kept";
        EXPECT_NE(AppConfig::parse(text, config), "") << text;
        EXPECT_EQ(config.serverHost, "kept") << text;
    }
}

TEST_F(AppConfigTest, LoadMakesTheFileShared) {
    std::string path =
        writeFile("config.json", R"({"serverHost":"127.0.0.1","serverPort":9000,"servicePhone":"123"})");
    ASSERT_EQ(AppConfig::load(path), "");
    EXPECT_EQ(AppConfig::shared().serverPort, 9000);
    EXPECT_EQ(AppConfig::shared().servicePhone, "123");

    std::string broken = writeFile("broken.json", "{");
    std::string error = AppConfig::load(broken);
    // The message has to name the file.
    EXPECT_NE(error.find(broken), std::string::npos) << error;
    EXPECT_EQ(AppConfig::shared().serverPort, 9000) << "a bad file leaves the configuration alone";
    EXPECT_NE(AppConfig::load(dir_.path().toStdString() + "/missing.json"), "");
}

TEST_F(AppConfigTest, PathFromTheEnvironmentElseTheBundledExample) {
    // Needs PARENTS_CONFIG to be unset, so it must run before the setenv below.
    const std::string bundled = AppConfig::defaultPath();
    ASSERT_FALSE(bundled.empty());
    EXPECT_EQ(AppConfig::load(bundled), "") << "the example configuration is valid";
    EXPECT_EQ(AppConfig::shared().serverHost, "127.0.0.1");
    EXPECT_EQ(AppConfig::shared().chatPort, 5222);

    std::string path = writeFile("env.json", "{}");
    setenv("PARENTS_CONFIG", path.c_str(), 1);
    EXPECT_EQ(AppConfig::defaultPath(), path);
}

}  // namespace
