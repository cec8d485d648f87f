#pragma once

#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>
#include <map>
#include <memory>
#include <string>

#include "platform/core/Value.h"
#include "tests/e2e/AppDump.h"

namespace e2e {

// The fixture of scenarios with two apps running at once, each a "scripts/run --profile NAME"
// with an app home of its own: the first run starts Prosody and the sample server, the second
// joins them, and they stop with the last app. Scripts wait for the test's go with "waitfile"
// and write their reports ("chat", "dump", "screenshot") to file(profile, name); screenshots are
// kept in <build>/e2e-shots/<suite>.<test>/.
class TwoAppsTest : public testing::Test {
  protected:
    // The first run starts Prosody (up to a minute of its own on a loaded machine) and the
    // sample server before two apps sign in side by side.
    static constexpr int kSignInMs = 180000;

    void SetUp() override;
    void TearDown() override;

    // Where a profile's files go: its script, reports, screenshots and go signals.
    std::string file(const std::string& profile, const std::string& name) const;
    // Starts the app of the profile with the script, with these variables added to its
    // environment.
    void start(const std::string& profile, const std::string& script,
               const std::map<std::string, std::string>& environment = {});
    // The script line that waits for the test's go named `signal`.
    std::string waitForGo(const std::string& profile, const std::string& signal) const;
    void go(const std::string& profile, const std::string& signal);
    // The report the run wrote under that name (a JSON file), or null while there is none.
    core::Value report(const std::string& profile, const std::string& name) const;
    // A dump the run wrote, or a null dump while there is none.
    AppDump dump(const std::string& profile, const std::string& name) const;
    // Until the report exists (at most kSignInMs); false when it did not come.
    bool waitForReport(const std::string& profile, const std::string& name) const;
    // Waits for the run to end by itself; its exit status.
    int finish(const std::string& profile);
    std::string output(const std::string& profile) const;

    // What the run that started the servers wrote down (empty once they stopped).
    std::map<std::string, std::string> servers() const;
    static long serverPid(const std::map<std::string, std::string>& values);
    long prosodyPid() const;
    std::string appHome(const std::string& profile) const;
    // The desktop user's home both apps share (its Pictures folder is their photo library).
    std::string userHome() const { return dir_.filePath("home").toStdString(); }

  private:
    QString path(const QString& name) const { return dir_.filePath(name); }
    std::string runDir() const;
    void keepScreenshots() const;

    QTemporaryDir dir_;
    std::map<std::string, std::unique_ptr<QProcess>> runs_;
};

bool alive(long pid);
std::string readFile(const std::string& path);

}  // namespace e2e
