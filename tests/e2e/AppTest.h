#pragma once

#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Value.h"
#include "tests/e2e/AppRun.h"
#include "tests/e2e/SampleServerProcess.h"

namespace e2e {

class ChatServerProcess;

// The fixture of the end-to-end scenarios. Each test has a fresh app home and its own sample
// server (started by its first run, so what one scenario changes on the server no other sees);
// every run of the test uses both, so a scenario can quit the app and start it again. The
// configuration is the bundled example pointed at these servers.
//
//   TEST_F(AppTest, Something) {
//       const AppRun run = runApp("idle\ntap text=班级\nidle\ndump after.json\n");
//       ASSERT_TRUE(run.succeeded()) << run.describe();
//       EXPECT_EQ(run.dump("after.json").selectedTab(), "我的");
//   }
//
// "dump NAME.json" and "screenshot NAME.png" take plain file names: dumps come back in the
// AppRun, screenshots are kept in <build>/e2e-shots/<suite>.<test>/ (a later run's screenshot
// of the same name replaces the earlier one).
class AppTest : public testing::Test {
  public:
    struct Launch {
        std::string size = "375x667";
        int timeoutMs = 60000;
        // Started with neither --home nor HOME and XDG_DATA_HOME.
        bool withoutHome = false;
        // The application server's port on 127.0.0.1 when it is not the sample server's.
        int serverPort = 0;
        // Added to the app's environment.
        std::map<std::string, std::string> environment = {};
        // When set, the script goes to the app's standard input ("--automation -") and this runs
        // once it is written, with the running app: it may wait for what the app does meanwhile
        // and write further lines. The input ends when it returns.
        std::function<void(QProcess& app)> whileRunning = {};
        // Another app binary than the build's (an installed one).
        std::string program = {};
        // Added to the app's command line.
        std::vector<std::string> arguments = {};
        // The app home when not the test's own (one on a small disk).
        std::string home = {};
    };

    // Script lines that open the sign-in from the me tab, fill it in for a parent (by default the
    // class-101 parent) and tap "登 录"; the script goes on from there (an "idle" waits
    // for the sign-in).
    static std::string signInLines(const std::string& account = "13800000001",
                                   const std::string& password = "parent01");
    // The bundled example configuration the runs start from.
    static core::Value exampleConfig();
    // Asks the running app (a run whose script is its standard input) for its chat state until
    // its chat is connected; false when it was not within a minute.
    static bool waitForChat(QProcess& app);

  protected:
    AppTest();
    ~AppTest() override;

    // Fails the test when the app asked the sample server for an operation it does not have.
    void TearDown() override;

    // Points this test's runs at the private chat server (started once per binary, with the
    // chat account of every sample user; users registered in the test get theirs too). Call it
    // before the first run; false (and a failed test) when the server cannot start.
    bool useChat();
    // The private chat server, once useChat() has started it.
    const ChatServerProcess* chatServer() const { return chat_; }

    // Puts the sample meetings' history of those rooms into the chat server's archive, as
    // scripts/run does for every room; after useChat(). False (and a failed test) when it fails.
    bool seedMeetingHistory(const std::vector<std::string>& rooms);

    // Further arguments of this test's sample server; call it before the first run.
    void setServerArguments(QStringList arguments) { serverArgs_ = std::move(arguments); }
    // A value of the configuration the later runs get, over the example's.
    void setConfigValue(const std::string& key, core::Value value) { configValues_[key] = std::move(value); }

    // Runs the app with the script until it ends (killed after the time limit).
    AppRun runApp(const std::string& script, const Launch& launch);
    AppRun runApp(const std::string& script) { return runApp(script, Launch()); }

    // The same in two steps, for a test that acts while the app runs: started (null, and a
    // failed test, when it could not start), then waited for until it ends.
    struct Started {
        std::unique_ptr<QProcess> process;
        QString runDir;
        int timeoutMs = 0;
    };
    Started startApp(const std::string& script, const Launch& launch);
    AppRun finishApp(Started& started);

    std::string home() const;
    // The HOME of the runs (the desktop's pictures folder is its "Pictures").
    std::string userHome() const;
    // The configuration file the runs get (written afresh for each run).
    std::string configFile() const;
    // Started by the first run.
    SampleServerProcess& sampleServer() { return server_; }

  private:
    bool startServers(std::string* error);
    std::string writeConfig(int serverPort, std::string* error);
    std::string shotsDir() const;

    QTemporaryDir dir_;
    SampleServerProcess server_;
    ChatServerProcess* chat_ = nullptr;
    QStringList serverArgs_;
    std::map<std::string, core::Value> configValues_;
    int runs_ = 0;
};

}  // namespace e2e
