/*
 * Brings up a chat server and a sample server, then writes a copy of the example configuration
 * that points the app at both. The constructor does all the work in that order and stops at the
 * first step that fails. The later calls only build paths and a command line from what it left
 * behind.
 */
#include "ChatServers.h"

#include <QDir>
#include <QProcessEnvironment>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>

#include "AppProcess.h"
#include "platform/core/AppHome.h"
#include "platform/core/Json.h"
#include "tests/e2e/ChatServerProcess.h"

namespace benchapp {

namespace {

// Temporary folders made meanwhile go to another folder.
class TemporaryFoldersIn {
  public:
    explicit TemporaryFoldersIn(const char* folder) {
        if (!QDir(folder).exists()) return;
        // Copied before setenv, which may invalidate the pointer getenv returned.
        if (const char* was = std::getenv("TMPDIR")) before_ = was;
        setenv("TMPDIR", folder, 1);
        set_ = true;
    }
    ~TemporaryFoldersIn() {
        if (!set_) return;
        if (before_) {
            setenv("TMPDIR", before_->c_str(), 1);
        } else {
            // A variable that was unset before is removed again, not left empty.
            unsetenv("TMPDIR");
        }
    }
    TemporaryFoldersIn(const TemporaryFoldersIn&) = delete;
    TemporaryFoldersIn& operator=(const TemporaryFoldersIn&) = delete;

  private:
    bool set_ = false;
    std::optional<std::string> before_;
};

}  // namespace

core::Value ChatServers::exampleConfig() {
    std::ifstream example(core::Resources::path("config.example.json"));
    std::stringstream text;
    text << example.rdbuf();
    return core::json::parse(text.str());
}

ChatServers::ChatServers(bool chatInMemory) {
    const core::Value example = exampleConfig();
    {
        // The block ends the override before the environment is read for the sample server, so
        // only the chat server's start sees /dev/shm; dir_, a member, was already created in the
        // usual place.
        std::optional<TemporaryFoldersIn> memory;
        if (chatInMemory) memory.emplace("/dev/shm");
        chat_ = e2e::ChatServerProcess::shared(example["chatPassword"].str(),
                                               example["chatDomain"].toString("localhost"), &error_);
    }
    if (!chat_ || !dir_.isValid()) return;
    auto environment = QProcessEnvironment::systemEnvironment();
    if (!server_.start({}, environment, dir_.filePath("sample-server.log").toStdString(), &error_)) return;
    core::Value config = example;
    config.set("serverPort", server_.port());
    config.set("chatHost", "127.0.0.1");
    config.set("chatPort", chat_->port());
    config.set("chatCertificates", chat_->folder() + "/tls/server.crt");
    // Set only once both servers run, since ok() takes a non-empty path as success.
    configFile_ = dir_.filePath("config.json").toStdString();
    std::ofstream(configFile_) << core::json::writePretty(config);
}

std::string ChatServers::file(const std::string& name) const {
    return dir_.filePath(QString::fromStdString(name)).toStdString();
}

std::vector<std::string> ChatServers::appArguments(const std::string& script, const std::string& home) const {
    return appCommand({"--config", configFile_, "--home", file(home), "--automation", script});
}

}  // namespace benchapp
